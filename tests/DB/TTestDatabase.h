#pragma once

#include "DB/TBaseAutoLockingDatabase.h"
#include "Classes/Base/TEvent.h"

#include <QStringList>

#include <deque>
#include <mutex>

// A database (class ID "TestDB", stored "DatabaseID") whose connects and checks follow a script:
// each DoConnect takes the next outcome ("ok", a failure message, or "block", which waits until
// Unblock and then succeeds); each check takes the next of its own ("ok" when the script is empty).
// Every call is recorded.
class TTestDatabase : public TBaseAutoLockingDatabase {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TTestDatabase(const Ref<IInstanceData>& iInstance);
  ~TTestDatabase() override;

  QString GetUniqueID() override { return ReadLocked(fDatabaseID); }
  void SetDatabaseID(const QString& iValue) { SetFieldDefault(fDatabaseID, iValue); }

  void ScriptConnects(const QStringList& iOutcomes);
  void ScriptChecks(const QStringList& iOutcomes);
  // Lets a blocked DoConnect go on.
  void Unblock() { fUnblock.SetEvent(); }
  QStringList TakeCalls();

  // Set when a DoConnect starts to block.
  TEvent Blocking{true};

protected:
  void DoConnect() override;
  void DoDisconnect() override;
  bool CheckConnectionAlive() override;
  Ref<IPlaylist> DoGetPlaylist(TDateTime iSlot, int iSubPlaylist) override;

private:
  QString Next(std::deque<QString>& ioScript);
  void Record(const QString& iCall);

  QString fDatabaseID = QStringLiteral("{TEST}");
  std::mutex fScriptMutex;
  std::deque<QString> fConnects;
  std::deque<QString> fChecks;
  QStringList fCalls;
  TEvent fUnblock{true};
};
