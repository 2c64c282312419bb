#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Lists/IBaseList.h"

#include <QString>

#include <cstdint>

// One system log line as kept in memory. Immutable.
class ILogEntry : public virtual IInterface {
public:
  static constexpr TGUID IID = "{5C5EFDBC-F00B-4C21-B990-C81B7EB37DB5}"_guid;

  // Unique within the process, counting from 1 in the order the entries were made.
  virtual std::uint32_t GetSerial() = 0;
  // The instance's time when the line was logged.
  virtual TDateTime GetTime() = 0;
  virtual TLogCategory GetCategory() = 0;
  // Empty for the logger's own entries.
  virtual QString GetSender() = 0;
  virtual QString GetMessage() = 0;
};

// The latest system log lines, oldest first, with a count per category. Only the logger changes it
// (on its thread); readers observe it and take its read lock.
class ILogEntryList : public virtual IBaseList {
public:
  static constexpr TGUID IID = "{5A142FDA-D640-47C0-9155-C73AA50CB138}"_guid;

  // Under the read lock; index 0 is the oldest entry kept.
  virtual Ref<ILogEntry> GetItem(int iIndex) = 0;
  // The number of entries of that category, matching the entries kept.
  virtual int GetEntryCount(TLogCategory iCategory) = 0;
};
