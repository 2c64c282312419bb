#include "DB/TBaseDatabase.h"

#include "Playlist/IPlaylist.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/TStandardAttributeList.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

const QString kDatabaseConnected = QStringLiteral("DATABASE_CONNECTED");
const QString kDatabaseDisconnected = QStringLiteral("DATABASE_DISCONNECTED");
constexpr int kMasterPlaylistSeconds = 3600;

}  // namespace

const TInstanceObjectClass& TBaseDatabase::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseDatabase, TConfigObject>(
      QStringLiteral("TBaseDatabase"),
      {ClassDescriptionAttribute(QStringLiteral("Database")),
       PersistentXMLNodeNameAttribute(QStringLiteral("Database")),
       PersistentFieldsAttribute({PersistentString(&TBaseDatabase::fCustomCaption, QStringLiteral("CustomCaption"))})});
  return info;
}

TBaseDatabase::TBaseDatabase(const Ref<IInstanceData>& iInstance)
    : TConfigObject(iInstance), fStandardAttributes(MakeRef<TStandardAttributeList>(iInstance)) {
  ApplyFieldDefaults(ClassInfo());
  fChangeMessage = QStringLiteral("DATABASE_CHANGE");
}

TBaseDatabase::~TBaseDatabase() {
  // DoDisconnect of the concrete class is gone here: StopDatabase ran in its destructor.
  MarkDeleting();
  fConnectThread.reset();
}

void TBaseDatabase::StopDatabase() {
  MarkDeleting();
  // Outside the lock: the thread may be waiting for it to finish its cycle.
  fConnectThread.reset();
  StopBeforeDestruction();
}

void TBaseDatabase::SystemLog(TLogCategory iCategory, const QString& iText) {
  if (const Ref<ILogger> logger = Instance()->GetLogger()) logger->SystemLog(iCategory, iText, false);
}

QString TBaseDatabase::DoGetCaption() {
  return fCustomCaption.isEmpty() ? GetDefaultCaption() : fCustomCaption;
}

void TBaseDatabase::SetState(TDatabaseState iState) {
  if (fState == iState) return;
  fState = iState;
  AddChanged(kStateChanged);
}

void TBaseDatabase::RequireConnected() {
  if (GetState() != dsConnected) throw Exception(Translate("Not connected."));
}

void TBaseDatabase::DoExecuteSQL(const QString&) {
  throw Exception(Translate("not implemented"));
}

void TBaseDatabase::ExecuteSQL(const QString& iSQL) {
  TUpdateGuard guard(*this);
  RequireConnected();
  DoExecuteSQL(iSQL);
}

Ref<IPlaylist> TBaseDatabase::GetCurrentPlaylist(int iSubPlaylist) {
  return GetPlaylist(Instance()->FakeNow(), iSubPlaylist);
}

Ref<IPlaylist> TBaseDatabase::GetNextPlaylist(int iSubPlaylist) {
  return GetPlaylist(Instance()->FakeNow() + 1.0 / 24, iSubPlaylist);
}

Ref<IStrings> TBaseDatabase::GetSubPlaylists() {
  const Ref<IStrings> result = MakeRef<TStringsAdapter>();
  result->AddObject(Translate("Master Playlist"), kMasterPlaylistSeconds);
  return result;
}

void TBaseDatabase::DoActivate() {
  TConfigObject::DoActivate();
  if (fState != dsDisconnected) return;
  SystemLog(lcInfo, FormatText(Translate("Connecting to %s"), {DoGetCaption()}));
  SetState(dsConnecting);
  // A new thread starts with a cycle; a running one is woken for one.
  if (fConnectThread)
    fConnectThread->SignalEvent();
  else
    StartConnectThread(true);
}

void TBaseDatabase::DoDeactivate() {
  TConfigObject::DoDeactivate();
  if (fState == dsDisconnected) return;
  ++fDeactivations;
  // An attempt running outside the lock is undone by its own thread once it returns.
  if (!fAttemptRunning) DoDisconnect();
  SetState(dsDisconnected);
  SendMessage(kDatabaseDisconnected);
}

void TBaseDatabase::SetActiveSync() {
  const auto mayBegin = [this] {
    if (GetActive()) return false;
    if (!GetEnabled()) {
      fErrorMessage = Translate("Cannot connect to database because connection is disabled.");
      SetState(dsDisconnected);
      throw Exception(fErrorMessage);
    }
    return true;
  };
  const auto connected = [this] {
    MarkActive();
    // Connected now: the first check is due one cycle later.
    StartConnectThread(false);
  };
  ConnectWith([this] { DoConnect(); }, mayBegin, connected);
}

void TBaseDatabase::ConnectWith(const std::function<void()>& iConnect, const std::function<bool()>& iMayBegin,
                                const std::function<void()>& iConnected) {
  const std::lock_guard attempt(fAttemptMutex);
  std::uint64_t generation = 0;
  {
    TUpdateGuard guard(*this);
    if (iMayBegin && !iMayBegin()) return;
    generation = fDeactivations;
    fAttemptRunning = true;
  }
  try {
    iConnect();
  } catch (const Exception& error) {
    TUpdateGuard guard(*this);
    fAttemptRunning = false;
    fErrorMessage = error.Message();
    SetState(dsDisconnected);
    throw;
  }
  TUpdateGuard guard(*this);
  if (AttemptOvertaken(generation)) return;
  SetState(dsConnected);
  SendMessage(kDatabaseConnected);
  if (iConnected) iConnected();
}

bool TBaseDatabase::AttemptOvertaken(std::uint64_t iGeneration) {
  fAttemptRunning = false;
  if (fDeactivations == iGeneration) return false;
  try {
    DoDisconnect();
  } catch (const Exception& error) {
    SystemLog(lcDebug, error.Message());
  }
  return true;
}

void TBaseDatabase::StartConnectThread(bool iCycleFirst) {
  if (fConnectThread || IsDeleting()) return;
  fConnectThread = std::make_unique<TSimpleThread>(
      false, FormatText(QStringLiteral("ConnectThread %s"), {GetUniqueID()}),
      [this, iCycleFirst] { ConnectThreadProc(iCycleFirst); });
}

void TBaseDatabase::ConnectThreadProc(bool iCycleFirst) {
  TSimpleThread* self = TSimpleThread::Current();
  if (!iCycleFirst) self->WaitForEvent(kConnectCycle);
  while (!self->Terminated() && !IsDeleting()) {
    try {
      const std::lock_guard attempt(fAttemptMutex);
      RunConnectCycle();
    } catch (const Exception& error) {
      // Nothing of a cycle leaves the thread.
      SystemLog(lcError, error.Message());
    }
    self->WaitForEvent(kConnectCycle);
  }
}

// The cycle's brackets wait for the lock without limit but give up once the database is being
// deleted (a bracket with a time-out does): a database shares its list's lock, and the list may let
// its last reference go, and so join this thread, while it holds that lock.
void TBaseDatabase::RunConnectCycle() {
  std::uint64_t generation = 0;
  TDatabaseState state = dsDisconnected;
  {
    TUpdateGuard guard(*this, kInfinite);
    if (!guard.Owns()) return;
    state = fState;
    if (state == dsDisconnected || IsDeleting()) return;
    generation = fDeactivations;
    fAttemptRunning = true;
  }
  if (state == dsConnected) {
    QString failure;
    try {
      if (!CheckConnectionAlive()) failure = Translate("connection lost");
    } catch (const Exception& error) {
      failure = error.Message();
    }
    TUpdateGuard guard(*this, kInfinite);
    if (!guard.Owns()) return;
    if (failure.isEmpty()) {
      if (!AttemptOvertaken(generation)) ConnectedIdle();
      return;
    }
    if (AttemptOvertaken(generation)) return;
    fAttemptRunning = true;
    SetState(dsConnecting);
    SendMessage(kDatabaseDisconnected);
    SystemLog(lcError, FormatText(Translate("Lost connection to %s: %s"), {DoGetCaption(), failure}));
  }
  QString error;
  bool connected = false;
  try {
    DoConnect();
    connected = true;
  } catch (const Exception& failure) {
    error = failure.Message();
  }
  TUpdateGuard guard(*this, kInfinite);
  if (!guard.Owns() || AttemptOvertaken(generation)) return;
  if (!connected) {
    // Said once per outage: a library that stays unreachable is retried every cycle for as long as
    // the program runs.
    if (!fConnectFailureLogged)
      SystemLog(lcError, FormatText(Translate("Error connecting to %s: %s"), {DoGetCaption(), error}));
    fConnectFailureLogged = true;
    return;
  }
  fConnectFailureLogged = false;
  SetState(dsConnected);
  SendMessage(kDatabaseConnected);
  SystemLog(lcInfo, FormatText(Translate("Connected to %s"), {DoGetCaption()}));
  ConnectedIdle();
}
