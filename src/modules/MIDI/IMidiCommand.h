#pragma once

#include "Classes/Config/IConfigObject.h"
#include "Classes/Config/IConfigObjectList.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QString>

#include <cstdint>

// One command of a MIDI remote: the status byte and first data byte a message must have, a
// condition on its second data byte and the command text to run ("$DATA2" stands for the received
// second data byte). Getters take the read lock; setters store a different value and mark it.
class IMidiCommand : public virtual IConfigObject {
public:
  static constexpr TGUID IID = "{12D0E41D-CC12-45CC-9E10-7645332AB81C}"_guid;

  virtual int GetStatus() = 0;
  virtual void SetStatus(int iValue) = 0;
  virtual int GetData1() = 0;
  virtual void SetData1(int iValue) = 0;
  virtual int GetData2() = 0;
  virtual void SetData2(int iValue) = 0;
  virtual TDataCondition GetData2Condition() = 0;
  virtual void SetData2Condition(TDataCondition iValue) = 0;
  virtual QString GetCommand() = 0;
  virtual void SetCommand(const QString& iValue) = 0;
  // Status and Data1 equal, Data2 passes the condition (enabled or not).
  virtual bool Matches(std::uint8_t iStatus, std::uint8_t iData1, std::uint8_t iData2) = 0;
  // An enabled command that matches runs its text through the remote controller, on the calling
  // thread (a "SLEEP" in it never blocks the shared dispatch thread). Whether it ran.
  virtual bool ExecuteIfMatches(std::uint8_t iStatus, std::uint8_t iData1, std::uint8_t iData2) = 0;
};

// The commands of a MIDI remote, stored as "Command0_...", "Command1_..." of the remote's section.
class IMidiCommandList : public virtual IConfigObjectList {
public:
  static constexpr TGUID IID = "{64FF95B0-814B-484E-99E4-78BF1735A527}"_guid;

  virtual Ref<IMidiCommand> GetCommand(int iIndex) = 0;
};
