#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Lists/IBaseList.h"

#include <QList>
#include <QMetaType>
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

using TLogEntryArray = QList<Ref<ILogEntry>>;
Q_DECLARE_METATYPE(TLogEntryArray)

// "LOGENTRIES_CHANGE", sent by the entry list after "LIST_CHANGE" from the same update: [0] the
// entries added (TLogEntryArray, oldest first), [1] the entries removed. An observer that took the
// entries once follows the log from these messages alone, never reading the list while the logger
// writes it.
inline const QString kLogEntriesChangeMessage = QStringLiteral("LOGENTRIES_CHANGE");

// The latest system log lines, oldest first, with a count per category. Only the logger adds to it
// (on its thread); readers observe it and take its read lock, or follow "LOGENTRIES_CHANGE".
class ILogEntryList : public virtual IBaseList {
public:
  static constexpr TGUID IID = "{5A142FDA-D640-47C0-9155-C73AA50CB138}"_guid;

  // Under the read lock; index 0 is the oldest entry kept.
  virtual Ref<ILogEntry> GetItem(int iIndex) = 0;
  // The number of entries of that category, matching the entries kept.
  virtual int GetEntryCount(TLogCategory iCategory) = 0;
};
