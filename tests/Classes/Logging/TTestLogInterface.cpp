/*
 * Implements a log output that keeps each start, stop and system call as a line of text, together
 * with the thread it came from. The three log methods go through Record, which writes under
 * fCallMutex; Calls and Threads return copies under the same mutex, so a test may read while
 * another thread logs. A call is recorded before a requested failure is thrown, so failed calls
 * show up too.
 */
#include "TTestLogInterface.h"

#include "Classes/Lists/TListItemClasses.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TTestLogInterface::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTestLogInterface, TConfigObject>(
      QStringLiteral("TTestLogInterface"),
      {ClassIDAttribute("TESTLOG"), ClassDescriptionAttribute("Test log"),
       PersistentFieldsAttribute({PersistentString(&TTestLogInterface::fName, "Name"),
                                  PersistentOnOff(&TTestLogInterface::fFailStart, "FailStart"),
                                  PersistentOnOff(&TTestLogInterface::fFailSystem, "FailSystem")})});
  return info;
}

TTestLogInterface::TTestLogInterface(const Ref<IInstanceData>& iInstance) : TConfigObject(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

TTestLogInterface::~TTestLogInterface() {
  StopBeforeDestruction();
}

void TTestLogInterface::Register() {
  TListItemClasses::Register(ILogInterface::IID, ClassInfo());
}

void TTestLogInterface::Record(const QString& iCall) {
  std::lock_guard lock(fCallMutex);
  fCalls.append(iCall);
  fThreads.insert(std::this_thread::get_id());
}

void TTestLogInterface::StartLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
                                 const QString& iUniqueID) {
  // The flag prints as 1 or 0 and a null item as "none": an on-air start without an item in region
  // 2 with ID abc reads "start none 2 1 abc".
  Record(QStringLiteral("start %1 %2 %3 %4")
             .arg(iItem ? "item" : "none")
             .arg(iRegion)
             .arg(iOnAir)
             .arg(iUniqueID));
  if (fFailStart) throw Exception(QStringLiteral("disk full"));
}

void TTestLogInterface::StopLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
                                const QString& iUniqueID, TTimeValue iDuration) {
  Record(QStringLiteral("stop %1 %2 %3 %4 %5")
             .arg(iItem ? "item" : "none")
             .arg(iRegion)
             .arg(iOnAir)
             .arg(iUniqueID)
             .arg(iDuration));
}

void TTestLogInterface::SystemLog(TLogCategory iCategory, const QString& iMessage) {
  Record(QStringLiteral("system %1 %2").arg(TEnum<TLogCategory>::ToKey(iCategory), iMessage));
  std::function<void()> handler;
  {
    // The handler is copied under the lock but run after its release. The mutex is not recursive,
    // so a handler that calls Calls() would otherwise deadlock.
    std::lock_guard lock(fCallMutex);
    handler = fOnSystemLog;
  }
  if (handler) handler();
  if (fFailSystem) throw Exception(QStringLiteral("no connection"));
}

void TTestLogInterface::SetOnSystemLog(std::function<void()> iHandler) {
  std::lock_guard lock(fCallMutex);
  fOnSystemLog = std::move(iHandler);
}

QStringList TTestLogInterface::Calls() const {
  std::lock_guard lock(fCallMutex);
  return fCalls;
}

std::set<std::thread::id> TTestLogInterface::Threads() const {
  std::lock_guard lock(fCallMutex);
  return fThreads;
}
