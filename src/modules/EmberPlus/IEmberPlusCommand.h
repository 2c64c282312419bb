#pragma once

#include "Classes/Config/IConfigObject.h"
#include "Classes/Config/IConfigObjectList.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QString>

// One parameter command of an Ember+ remote: when the parameter at the identifier path changes and
// its new value passes the condition against Value, the command text runs with "$VALUE" replaced
// by the new value. Getters take the read lock; setters store a different value and mark it.
class IEmberPlusCommand : public virtual IConfigObject {
public:
  static constexpr TGUID IID = "{0DBE74A3-02B7-407F-8729-444C88D4E7BD}"_guid;

  // The path equals Parameter exactly (letter case counts) and the value passes the condition;
  // enabled or not.
  virtual bool Matches(const QString& iParameter, const QString& iValue) = 0;
  // An enabled command that matches runs through the remote controller on the calling thread.
  virtual void ExecuteIfMatches(const QString& iParameter, const QString& iValue) = 0;
  virtual QString GetParameter() = 0;
  virtual void SetParameter(const QString& iValue) = 0;
  virtual TDataCondition GetValueCondition() = 0;
  virtual void SetValueCondition(TDataCondition iValue) = 0;
  virtual QString GetValue() = 0;
  virtual void SetValue(const QString& iValue) = 0;
  virtual QString GetCommand() = 0;
  virtual void SetCommand(const QString& iValue) = 0;
};

// The commands of an Ember+ remote, stored as the sub-section "Command" of the remote's section.
class IEmberPlusCommandList : public virtual IConfigObjectList {
public:
  static constexpr TGUID IID = "{10128F81-4775-42BE-A185-32ECA7464CC1}"_guid;

  virtual Ref<IEmberPlusCommand> GetCommand(int iIndex) = 0;
};
