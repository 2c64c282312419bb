/*
 * Holds one parameter command's settings and the list class that keeps such commands. The
 * accessors lock for themselves, so scripts and dialogs may edit a command while the receive
 * thread tests it; the private match test relies on its caller's lock instead.
 */
#pragma once

#include "modules/EmberPlus/IEmberPlusCommand.h"

#include "Classes/Config/TConfigObject.h"
#include "Classes/Config/TConfigObjectList.h"

// "EmberPlusCommand", "Ember+ Command": see IEmberPlusCommand. Numeric conditions read both values
// with a point or a comma as decimal separator; a text that is no number counts as 0.
class TEmberPlusCommand : public TConfigObject, public virtual IEmberPlusCommand {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TEmberPlusCommand(const Ref<IInstanceData>& iInstance);

  // Ignores the enabled state, which only ExecuteIfMatches checks.
  bool Matches(const QString& iParameter, const QString& iValue) override;
  void ExecuteIfMatches(const QString& iParameter, const QString& iValue) override;
  QString GetParameter() override { return ReadLocked(fParameter); }
  void SetParameter(const QString& iValue) override { SetField(fParameter, kAllChanged, iValue); }
  TDataCondition GetValueCondition() override { return ReadLocked(fValueCondition); }
  void SetValueCondition(TDataCondition iValue) override { SetField(fValueCondition, kAllChanged, iValue); }
  QString GetValue() override { return ReadLocked(fValue); }
  void SetValue(const QString& iValue) override { SetField(fValue, kAllChanged, iValue); }
  QString GetCommand() override { return ReadLocked(fCommand); }
  void SetCommand(const QString& iValue) override { SetField(fCommand, kAllChanged, iValue); }

private:
  // Call with the read lock held; it takes none itself.
  bool DoMatches(const QString& iParameter, const QString& iValue) const;

  // Compared with the whole identifier path, including the leading "/", as in "/node/gain".
  QString fParameter;
  // Names the same condition as the "Equals" default in ClassInfo; keep the two in step.
  TDataCondition fValueCondition = dcEquals;
  // Compared as text for equality, as a number for ordering, and not at all for dcAny.
  QString fValue;
  QString fCommand;
};

// The command list of an Ember+ remote (element "EmberPlusCommands").
class TEmberPlusCommandList : public TConfigObjectList, public virtual IEmberPlusCommandList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TConfigObjectList::TConfigObjectList;

  Ref<IEmberPlusCommand> GetCommand(int iIndex) override;
};
