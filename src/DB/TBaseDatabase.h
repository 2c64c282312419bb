#pragma once

#include "Classes/Base/TSimpleThread.h"
#include "Classes/Config/TConfigObject.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/IDatabase.h"
#include "Classes/Instance/IStandardAttribute.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

// The base of every kind of database: the connection state, the thread that connects, checks and
// reconnects ("ConnectThread %s" with the unique ID, a cycle of 5 s), the last error of a
// synchronous connect and the caption. Stored as "Database" with "CustomCaption" besides
// "Enabled"; announces "DATABASE_CHANGE" (0x20000 for a new state), "DATABASE_CONNECTED" and
// "DATABASE_DISCONNECTED".
//
// Connecting and checking take time a dead server makes long, so DoConnect and
// CheckConnectionAlive run without the database's lock (which an owning list shares with every
// database): readers of the state and callers of operations never wait for them. The lock is taken
// only to set the state from their result; a DoConnect must itself install what it made under the
// lock. Attempts never overlap, and one that a deactivation overtook is undone with DoDisconnect.
// Never call SetActiveSync while holding the database's lock.
//
// Concrete classes call StopDatabase() first in their destructor.
class TBaseDatabase : public TConfigObject, public virtual IDatabase {
public:
  static constexpr std::uint32_t kStateChanged = 0x20000;
  static constexpr std::uint32_t kCustomCaptionChanged = 1;
  static constexpr std::uint32_t kConnectCycle = 5000;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseDatabase(const Ref<IInstanceData>& iInstance);
  ~TBaseDatabase() override;

  void SetActiveSync() override;
  TDatabaseState GetState() override { return ReadLocked(fState); }
  QString GetErrorMessage() override { return ReadLocked(fErrorMessage); }
  QString GetID() override { return GetObjectClassID(); }
  Ref<IPlaylist> GetCurrentPlaylist(int iSubPlaylist) override;
  Ref<IPlaylist> GetNextPlaylist(int iSubPlaylist) override;
  void ExecuteSQL(const QString& iSQL) override;
  TDatabaseCapabilities GetCapabilities() override { return {}; }
  QString GetCustomCaption() override { return ReadLocked(fCustomCaption); }
  void SetCustomCaption(const QString& iValue) override { SetField(fCustomCaption, kCustomCaptionChanged, iValue); }
  Ref<IStrings> GetSubPlaylists() override;
  Ref<IStandardAttributeList> GetStandardAttributes() override { return fStandardAttributes; }

protected:
  // The caption without a custom one: the class description.
  virtual QString GetDefaultCaption() { return GetObjectClassDescription(); }
  // Without the database's lock, on the connect thread, while connected.
  virtual bool CheckConnectionAlive() { return true; }
  // Without the database's lock, on the connect thread or the caller of SetActiveSync; raises on
  // failure.
  virtual void DoConnect() = 0;
  // Under the database's lock.
  virtual void DoDisconnect() = 0;
  virtual void DoExecuteSQL(const QString& iSQL);
  // Raises "Not connected." unless connected.
  virtual void RequireConnected();
  // Under the database's lock, on the connect thread, in every cycle while connected.
  virtual void ConnectedIdle() {}

  void DoActivate() override;
  void DoDeactivate() override;
  QString DoGetCaption() override;

  // Ends the connect thread and deactivates while the concrete class's DoDisconnect is reachable.
  void StopDatabase();
  void SystemLog(TLogCategory iCategory, const QString& iText);
  // Under the lock.
  void SetState(TDatabaseState iState);
  // Connects now on the caller's thread without changing the active flag: iConnect runs outside the
  // lock as DoConnect does; on success the state is connected and "DATABASE_CONNECTED" goes out, on
  // failure the message is kept, the state is disconnected and the failure raised again. Under the
  // lock, iMayBegin (when given) runs first and may decline the attempt (false) or raise, and
  // iConnected (when given) runs once connected.
  void ConnectWith(const std::function<void()>& iConnect, const std::function<bool()>& iMayBegin = {},
                   const std::function<void()>& iConnected = {});

private:
  // Once; the thread begins with a cycle, or with a wait when the database is connected already.
  void StartConnectThread(bool iCycleFirst);
  void ConnectThreadProc(bool iCycleFirst);
  // One cycle: check while connected, connect while connecting.
  void RunConnectCycle();
  // Under the lock, after an attempt: whether a deactivation overtook it (then it is undone).
  bool AttemptOvertaken(std::uint64_t iGeneration);

  QString fCustomCaption;
  QString fErrorMessage;
  TDatabaseState fState = dsDisconnected;
  const Ref<IStandardAttributeList> fStandardAttributes;
  std::unique_ptr<TSimpleThread> fConnectThread;
  // Held through every attempt (a connect or a check): attempts never overlap. Taken before the
  // database's lock, never inside it.
  std::mutex fAttemptMutex;
  // Under the lock: an attempt runs outside it, and the deactivations since creation.
  bool fAttemptRunning = false;
  std::uint64_t fDeactivations = 0;
  // Under the lock: the connect thread's failure was logged and no connect succeeded since.
  bool fConnectFailureLogged = false;
};
