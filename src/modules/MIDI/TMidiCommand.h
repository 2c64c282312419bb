/*
 * Declares a configurable MIDI command, its comparison function and the list that holds such
 * commands. Getters read under the object's lock and setters go through SetField, so a command can
 * be edited while messages are being matched on another thread. Matches just tests a message,
 * while ExecuteIfMatches also runs the command text; both rely on the same private test.
 */
#pragma once

#include "modules/MIDI/IMidiCommand.h"

#include "Classes/Config/TConfigObject.h"
#include "Classes/Config/TConfigObjectList.h"

// "MidiCommand", "MIDI Command": see IMidiCommand.
class TMidiCommand : public TConfigObject, public virtual IMidiCommand {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TMidiCommand(const Ref<IInstanceData>& iInstance);

  int GetStatus() override { return ReadLocked(fStatus); }
  void SetStatus(int iValue) override { SetField(fStatus, kAllChanged, iValue); }
  int GetData1() override { return ReadLocked(fData1); }
  void SetData1(int iValue) override { SetField(fData1, kAllChanged, iValue); }
  int GetData2() override { return ReadLocked(fData2); }
  void SetData2(int iValue) override { SetField(fData2, kAllChanged, iValue); }
  TDataCondition GetData2Condition() override { return ReadLocked(fData2Condition); }
  void SetData2Condition(TDataCondition iValue) override { SetField(fData2Condition, kAllChanged, iValue); }
  QString GetCommand() override { return ReadLocked(fCommand); }
  void SetCommand(const QString& iValue) override { SetField(fCommand, kAllChanged, iValue); }
  bool Matches(std::uint8_t iStatus, std::uint8_t iData1, std::uint8_t iData2) override;
  bool ExecuteIfMatches(std::uint8_t iStatus, std::uint8_t iData1, std::uint8_t iData2) override;

private:
  // Reads the fields without locking; call it with a read guard held, as both public methods do.
  bool DoMatches(std::uint8_t iStatus, std::uint8_t iData1, std::uint8_t iData2) const;

  // Wider than the bytes they are compared with, and not range-checked here: a Data1 of 300
  // matches no message, while a Data2 of 300 with dcLess accepts any second data byte.
  std::int32_t fStatus = 0;
  std::int32_t fData1 = 0;
  std::int32_t fData2 = 0;
  TDataCondition fData2Condition = dcEquals;
  // May contain $DATA2, which is replaced by the received second data byte on execution.
  QString fCommand;
};

// Whether a received value passes a condition against the configured one.
bool DataConditionHolds(TDataCondition iCondition, int iReceived, int iConfigured);

// The command list of a MIDI remote (element "MidiCommands").
class TMidiCommandList : public TConfigObjectList, public virtual IMidiCommandList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TConfigObjectList::TConfigObjectList;

  Ref<IMidiCommand> GetCommand(int iIndex) override;
};
