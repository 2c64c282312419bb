/*
 * Plays out a scripted database. A connect or a check takes the next outcome from its own queue,
 * logs the call together with that outcome, and then succeeds, fails or, for a connect, waits. One
 * mutex guards both queues and the log, so a test can add outcomes or read the log while a connect
 * is held up in another thread.
 */
#include "TTestDatabase.h"

#include "Playlist/IPlaylist.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TTestDatabase::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTestDatabase, TBaseAutoLockingDatabase>(
      QStringLiteral("TTestDatabase"),
      {ClassIDAttribute(QStringLiteral("TestDB")), ClassDescriptionAttribute(QStringLiteral("Test Database")),
       PersistentFieldsAttribute(
           {PersistentString(&TTestDatabase::fDatabaseID, QStringLiteral("DatabaseID"), QStringLiteral("{TEST}"))})});
  return info;
}

TTestDatabase::TTestDatabase(const Ref<IInstanceData>& iInstance) : TBaseAutoLockingDatabase(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

TTestDatabase::~TTestDatabase() {
  // A connect still waiting for fUnblock would never end, so it is let go before the database is
  // stopped. The stop belongs in this destructor, while the overrides and the script members they
  // use still exist.
  Unblock();
  StopDatabase();
}

void TTestDatabase::ScriptConnects(const QStringList& iOutcomes) {
  const std::lock_guard lock(fScriptMutex);
  fConnects.insert(fConnects.end(), iOutcomes.begin(), iOutcomes.end());
}

void TTestDatabase::ScriptChecks(const QStringList& iOutcomes) {
  const std::lock_guard lock(fScriptMutex);
  fChecks.insert(fChecks.end(), iOutcomes.begin(), iOutcomes.end());
}

QStringList TTestDatabase::TakeCalls() {
  const std::lock_guard lock(fScriptMutex);
  // Hands over the log and leaves it empty, so the next call returns just what came after this
  // one.
  return std::exchange(fCalls, {});
}

QString TTestDatabase::Next(std::deque<QString>& ioScript) {
  const std::lock_guard lock(fScriptMutex);
  if (ioScript.empty()) return QStringLiteral("ok");
  QString outcome = ioScript.front();
  ioScript.pop_front();
  return outcome;
}

void TTestDatabase::Record(const QString& iCall) {
  const std::lock_guard lock(fScriptMutex);
  fCalls.append(iCall);
}

void TTestDatabase::DoConnect() {
  // Next and Record each release the mutex before returning, so nothing is locked during the wait
  // below.
  const QString outcome = Next(fConnects);
  Record(QStringLiteral("connect ") + outcome);
  if (outcome == QLatin1String("block")) {
    Blocking.SetEvent();
    fUnblock.WaitFor(kInfinite);
  } else if (outcome != QLatin1String("ok")) {
    throw Exception(outcome);
  }
}

void TTestDatabase::DoDisconnect() {
  Record(QStringLiteral("disconnect"));
}

bool TTestDatabase::CheckConnectionAlive() {
  const QString outcome = Next(fChecks);
  Record(QStringLiteral("check ") + outcome);
  if (outcome == QLatin1String("dead")) return false;
  if (outcome != QLatin1String("ok")) throw Exception(outcome);
  return true;
}

Ref<IPlaylist> TTestDatabase::DoGetPlaylist(TDateTime iSlot, int iSubPlaylist) {
  Record(QStringLiteral("playlist %1 %2").arg(DateTimeToISO(iSlot)).arg(iSubPlaylist));
  return TBaseAutoLockingDatabase::DoGetPlaylist(iSlot, iSubPlaylist);
}
