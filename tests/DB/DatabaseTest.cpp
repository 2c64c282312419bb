#include "TDBTest.h"
#include "TTestDatabase.h"

#include "DB/TSyncDatabaseSearchHandler.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/TMutex.h"

#include <gtest/gtest.h>

#include <limits>

class Database : public TDBTest {
protected:
  void SetUp() override {
    TDBTest::SetUp();
    fDatabase = MakeRef<TTestDatabase>(Instance());
    fMessages = std::make_unique<TRecordingObserver>(fInstance);
    fDatabase->AddObserver(fMessages->Handle());
  }
  void TearDown() override {
    if (fDatabase) fDatabase->RemoveObserver(fMessages->Handle());
    fDatabase = {};
    fMessages.reset();
    TInstanceTest::TearDown();
  }

  // Waits until the connect thread has finished its cycle and sleeps until the next one.
  void AwaitCycleEnd() { ASSERT_TRUE(fClock.AwaitWaiterUntil(fClock.Ticks() + TBaseDatabase::kConnectCycle)); }
  // Lets the next cycle run and waits for its end.
  void NextCycle() {
    fClock.Advance(TBaseDatabase::kConnectCycle);
    AwaitCycleEnd();
  }
  // The messages the database sent since the last call, change messages with their bits.
  QStringList TakeMessages() {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    QStringList result;
    for (const TRecordedMessage& message : fMessages->Messages())
      result.append(message.MessageType == "DATABASE_CHANGE"
                        ? QStringLiteral("DATABASE_CHANGE %1").arg(message.Data[0].toUInt(), 0, 16)
                        : message.MessageType);
    fMessages->Clear();
    return result;
  }
  QStringList TakeLog() {
    const QStringList lines = LogLines();
    QStringList result = lines.mid(fLogSeen);
    fLogSeen = lines.size();
    return result;
  }

  Ref<TTestDatabase> fDatabase;
  std::unique_ptr<TRecordingObserver> fMessages;
  qsizetype fLogSeen = 0;
};

// Activation starts the connect thread: a failed connect is logged and retried 5 s later; a lost
// connection is logged and reconnected at once, in the same cycle.
TEST_F(Database, TheConnectThreadConnectsRetriesAndReconnects) {
  TakeLog();
  fDatabase->ScriptConnects({"server down", "ok", "still down"});
  fDatabase->ScriptChecks({"ok", "dead"});
  fDatabase->SetActive(true);
  AwaitCycleEnd();
  EXPECT_EQ(fDatabase->GetState(), dsConnecting);
  EXPECT_EQ(TakeLog(), (QStringList{"Info:Connecting to Test Database",
                                    "Error:Error connecting to Test Database: server down"}));
  EXPECT_EQ(TakeMessages(), (QStringList{"DATABASE_CHANGE 20002"}));

  NextCycle();
  EXPECT_EQ(fDatabase->GetState(), dsConnected);
  EXPECT_EQ(TakeLog(), (QStringList{"Info:Connected to Test Database"}));
  EXPECT_EQ(TakeMessages(), (QStringList{"DATABASE_CONNECTED", "DATABASE_CHANGE 20000"}));

  NextCycle();
  EXPECT_EQ(fDatabase->GetState(), dsConnected);
  EXPECT_TRUE(TakeLog().isEmpty());

  NextCycle();
  EXPECT_EQ(fDatabase->GetState(), dsConnecting);
  EXPECT_EQ(TakeLog(), (QStringList{"Error:Lost connection to Test Database: connection lost",
                                    "Error:Error connecting to Test Database: still down"}));
  EXPECT_EQ(TakeMessages(), (QStringList{"DATABASE_DISCONNECTED", "DATABASE_CHANGE 20000"}));
  EXPECT_EQ(fDatabase->TakeCalls(), (QStringList{"connect server down", "connect ok", "check ok", "check dead",
                                                 "connect still down"}));

  fDatabase->SetActive(false);
  EXPECT_EQ(fDatabase->GetState(), dsDisconnected);
  EXPECT_EQ(fDatabase->TakeCalls(), (QStringList{"disconnect"}));
  EXPECT_EQ(TakeMessages(), (QStringList{"DATABASE_DISCONNECTED", "DATABASE_CHANGE 20002"}));
}

// A library that stays unreachable is retried every cycle but said to be so once per outage, and
// once more when it is back.
TEST_F(Database, AnOutageIsLoggedOnceAndItsEndOnce) {
  TakeLog();
  fDatabase->ScriptConnects({"server down", "server down", "still down", "ok", "down again", "down again"});
  fDatabase->ScriptChecks({"dead"});
  fDatabase->SetActive(true);
  AwaitCycleEnd();
  NextCycle();
  NextCycle();
  EXPECT_EQ(TakeLog(), (QStringList{"Info:Connecting to Test Database",
                                    "Error:Error connecting to Test Database: server down"}));
  NextCycle();
  EXPECT_EQ(TakeLog(), (QStringList{"Info:Connected to Test Database"}));
  NextCycle();
  NextCycle();
  EXPECT_EQ(fDatabase->GetState(), dsConnecting);
  EXPECT_EQ(TakeLog(), (QStringList{"Error:Lost connection to Test Database: connection lost",
                                    "Error:Error connecting to Test Database: down again"}));
  EXPECT_EQ(fDatabase->TakeCalls(),
            (QStringList{"connect server down", "connect server down", "connect still down", "connect ok",
                         "check dead", "connect down again", "connect down again"}));
  fDatabase->SetActive(false);
}

// A check that raises counts as a lost connection with the error's message.
TEST_F(Database, ACheckThatFailsIsALostConnection) {
  fDatabase->ScriptChecks({"socket closed"});
  fDatabase->SetActive(true);
  AwaitCycleEnd();
  NextCycle();
  EXPECT_EQ(fDatabase->GetState(), dsConnected);
  EXPECT_TRUE(LogLines().contains("Error:Lost connection to Test Database: socket closed"));
  EXPECT_EQ(fDatabase->TakeCalls(), (QStringList{"connect ok", "check socket closed", "connect ok"}));
}

// Connecting happens outside the database's lock: while a connect hangs, readers of the state and
// callers of operations get their answer at once, and a deactivation does not wait for it either;
// the connect that a deactivation overtook is undone when it returns.
TEST_F(Database, AHangingConnectBlocksNobody) {
  fDatabase->ScriptConnects({"block"});
  fDatabase->SetActive(true);
  ASSERT_TRUE(fDatabase->Blocking.WaitFor(kInfinite));
  EXPECT_EQ(fDatabase->GetState(), dsConnecting);
  EXPECT_EQ(FailureOf([&] { fDatabase->GetCurrentPlaylist(0); }), "Not connected.");
  EXPECT_EQ(fDatabase->GetCaption(), "Test Database");
  fDatabase->SetActive(false);
  EXPECT_EQ(fDatabase->GetState(), dsDisconnected);
  EXPECT_EQ(fDatabase->TakeCalls(), (QStringList{"connect block"}));
  fDatabase->Unblock();
  AwaitCycleEnd();
  EXPECT_EQ(fDatabase->GetState(), dsDisconnected);
  EXPECT_EQ(fDatabase->TakeCalls(), (QStringList{"disconnect"}));
  EXPECT_FALSE(LogLines().contains("Info:Connected to Test Database"));
}

// A database shares its list's lock, and the list may let the database's last reference go, and so
// wait for its connect thread to end, while it holds that lock: a cycle waiting for the lock then
// gives up instead of waiting for ever.
TEST_F(Database, ACycleWaitingForTheLockEndsWhenTheDatabaseGoesUnderIt) {
  const Ref<IMutex> listLock = MakeRef<TMutex>();
  fDatabase->SetSharedLock(listLock);
  fDatabase->SetActive(true);
  AwaitCycleEnd();
  listLock->Lock();
  fClock.Advance(TBaseDatabase::kConnectCycle);
  // The cycle's wait for the lock has no deadline.
  ASSERT_TRUE(fClock.AwaitWaiterUntil(std::numeric_limits<std::int64_t>::max()));
  fDatabase = {};
  listLock->Unlock();
}

TEST_F(Database, ActivatingAnActiveDatabaseAgainDoesNothing) {
  fDatabase->SetActive(true);
  AwaitCycleEnd();
  fDatabase->SetActive(true);
  EXPECT_EQ(fDatabase->GetState(), dsConnected);
  EXPECT_EQ(LogLines().count("Info:Connecting to Test Database"), 1);
  EXPECT_EQ(fDatabase->TakeCalls(), (QStringList{"connect ok"}));
}

TEST_F(Database, SetActiveSyncConnectsOnTheCallersThread) {
  fDatabase->SetEnabled(false);
  EXPECT_EQ(FailureOf([&] { fDatabase->SetActiveSync(); }),
            "Cannot connect to database because connection is disabled.");
  EXPECT_EQ(fDatabase->GetState(), dsDisconnected);
  EXPECT_EQ(fDatabase->GetErrorMessage(), "Cannot connect to database because connection is disabled.");

  fDatabase->SetEnabled(true);
  fDatabase->ScriptConnects({"wrong password"});
  EXPECT_EQ(FailureOf([&] { fDatabase->SetActiveSync(); }), "wrong password");
  EXPECT_EQ(fDatabase->GetErrorMessage(), "wrong password");
  EXPECT_EQ(fDatabase->GetState(), dsDisconnected);
  EXPECT_FALSE(fDatabase->GetActive());

  TakeMessages();
  fDatabase->SetActiveSync();
  EXPECT_EQ(fDatabase->GetState(), dsConnected);
  EXPECT_TRUE(fDatabase->GetActive());
  EXPECT_EQ(TakeMessages(), (QStringList{"DATABASE_CONNECTED", "DATABASE_CHANGE 20002"}));
  // Already active: nothing happens.
  fDatabase->SetActiveSync();
  EXPECT_EQ(fDatabase->TakeCalls(), (QStringList{"connect wrong password", "connect ok"}));
}

// The current and next hour come from the instance clock.
TEST_F(Database, TheNextPlaylistIsThatOfTheComingHour) {
  fClock.SetNow(EncodeDateTime(2024, 5, 31, 23, 30, 0));
  fDatabase->SetActiveSync();
  fDatabase->TakeCalls();
  fDatabase->GetNextPlaylist(0);
  fDatabase->GetCurrentPlaylist(2);
  EXPECT_EQ(fDatabase->TakeCalls(), (QStringList{"playlist 2024-06-01T00:30:00 0", "playlist 2024-05-31T23:30:00 2"}));
}

TEST_F(Database, OperationsNeedTheConnection) {
  const Ref<IPlaylist> results = CreatePlaylist(Instance());
  for (const auto& [name, call] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"playlist", [&] { fDatabase->GetPlaylist(0, 0); }},
           {"item", [&] { fDatabase->CreatePlaylistItem("5"); }},
           {"save", [&] { fDatabase->SavePlaylistItem({}); }},
           {"search", [&] { fDatabase->SearchItems({}, results); }},
           {"sql", [&] { fDatabase->ExecuteSQL("SELECT 1"); }}})
    EXPECT_EQ(FailureOf(call), "Not connected.") << name;
  EXPECT_FALSE(fDatabase->ReverseLookup("/audio/a.mp3"));

  fDatabase->SetActiveSync();
  EXPECT_EQ(FailureOf([&] { fDatabase->CreatePlaylistItem("5"); }), "not implemented");
  EXPECT_EQ(FailureOf([&] { fDatabase->ExecuteSQL("SELECT 1"); }), "not implemented");
  EXPECT_EQ(fDatabase->GetPlaylist(0, 0)->GetCount(), 0);
  // A synchronous search has finished when it returns.
  EXPECT_FALSE(fDatabase->SearchItems({"x", {dbsfTitle}, 10}, results)->IsActive());
  EXPECT_FALSE(fDatabase->ReverseLookup("/audio/a.mp3"));
}

TEST_F(Database, CaptionSubPlaylistsAndIdentity) {
  EXPECT_EQ(fDatabase->GetCaption(), "Test Database");
  EXPECT_EQ(fDatabase->GetID(), "TestDB");
  TakeMessages();
  fDatabase->SetCustomCaption("Library");
  EXPECT_EQ(fDatabase->GetCaption(), "Library");
  EXPECT_EQ(TakeMessages(), (QStringList{"DATABASE_CHANGE 1"}));
  fDatabase->SetCustomCaption("Library");
  EXPECT_TRUE(TakeMessages().isEmpty());
  const Ref<IStrings> subPlaylists = fDatabase->GetSubPlaylists();
  ASSERT_EQ(subPlaylists->GetCount(), 1);
  EXPECT_EQ(subPlaylists->GetItem(0), "Master Playlist");
  EXPECT_EQ(subPlaylists->GetData(0), 3600u);
  EXPECT_EQ(fDatabase->GetStandardAttributes(), fDatabase->GetStandardAttributes());
  // A configured object: every field is written, as in its configuration section.
  EXPECT_EQ(fDatabase->GetXML(), R"(<Database Class="TestDB"><DatabaseID>{TEST}</DatabaseID>)"
                                 R"(<CustomCaption>Library</CustomCaption><Enabled>on</Enabled></Database>)");
}
