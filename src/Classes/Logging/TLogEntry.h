/*
 * An immutable record of one system log line. The constructor takes the next serial and sets the
 * other fields; since they are all const afterwards, the getters can read them on different
 * threads without a lock.
 */
#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Logging/ILogEntryList.h"

// A system log line with the next serial of the process.
class TLogEntry : public TInterfacedObject, public virtual ILogEntry {
public:
  TLogEntry(TDateTime iTime, TLogCategory iCategory, const QString& iSender, const QString& iMessage);

  std::uint32_t GetSerial() override { return fSerial; }
  TDateTime GetTime() override { return fTime; }
  TLogCategory GetCategory() override { return fCategory; }
  QString GetSender() override { return fSender; }
  QString GetMessage() override { return fMessage; }

private:
  const std::uint32_t fSerial;
  const TDateTime fTime;
  const TLogCategory fCategory;
  const QString fSender;
  const QString fMessage;
};
