/*
 * Drives a database connection against a fake back end that records requests as text lines and
 * plays back prepared answers or failures. The fixture makes the connection active synchronously
 * and discards what that recorded, so a test sees its own requests alone. A test prepares answers,
 * calls an operation, lets the message queue run idle where messages or log entries are involved,
 * and then takes the recorded lines to compare them. Taking the lines also empties the record,
 * which lets one test check several steps in turn.
 */
#include "TDBTest.h"
#include "TTestDBConnection.h"

#include "support/DBOperationCases.h"

#include "DB/EDBBackendException.h"
#include "DB/IPlaylistVersionInfo.h"
#include "DB/TPlaylistVersionInfo.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Logging/ILogger.h"

#include <gtest/gtest.h>


#include <sys/stat.h>

class DBOperations : public TDBItemTest {
protected:
  void SetUp() override {
    TDBItemTest::SetUp();
    fConnection = MakeRef<TTestDBConnection>(Instance(), TDBCapabilities{dbcStorageRedirection});
    fConnection->SetActiveSync();
    Backend().TakeRequests();
  }
  void TearDown() override {
    // The connection was built on the fixture's instance, so it is released before the base class
    // tears down.
    fConnection = {};
    TDBItemTest::TearDown();
  }
  TFakeDBBackend& Backend() { return *fConnection->Backend; }
  // The 37 minutes are there to be dropped or kept: playlist paths and change messages carry the
  // full hour (10, 10:00:00), while a log entry carries 10:37:00.
  static TDateTime Slot() { return EncodeDateTime(2024, 5, 1, 10, 37); }
  Ref<IPlaylistItem> Item(const QString& iDatabase, const QString& iID) {
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(Instance());
    item->SetTitle("Song");
    item->SetDatabase(iDatabase);
    item->SetDatabaseID(iID);
    return item;
  }
  // The recorded requests; an expected line ending with "*" matches every line it begins.
  static void ExpectRequests(const QStringList& iActual, const QStringList& iExpected) {
    // The size is asserted first because the loop indexes both lists by the same i. The assertion
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(iActual.size(), iExpected.size()) << iActual.join('\n').toStdString();
    for (qsizetype i = 0; i < iActual.size(); ++i) {
      if (iExpected[i].endsWith('*'))
        EXPECT_TRUE(iActual[i].startsWith(iExpected[i].chopped(1))) << iActual[i].toStdString();
      else
        EXPECT_EQ(iActual[i], iExpected[i]);
    }
  }

  // Set in SetUp and emptied in TearDown; Backend() dereferences it without a check, so it can be
  // used only between the two.
  Ref<TTestDBConnection> fConnection;
};

// Every operation's request, as the serving back ends must answer it.
TEST_F(DBOperations, EveryOperationSendsItsRequest) {
  for (const TDBOperationCase& test : DBOperationCases(Instance())) {
    SCOPED_TRACE(test.Name);
    // Answers is a flat list of groups of three: method, path, body. The bound i + 2 skips an
    // incomplete last group: with 7 entries the groups at 0 and 3 are used, and 6 ends the loop as
    // 8 < 7 fails.
    for (qsizetype i = 0; i + 2 < test.Answers.size(); i += 3) Backend().Answer(test.Answers[i], test.Answers[i + 1], test.Answers[i + 2]);
    QString result;
    try {
      result = test.Call(*fConnection);
    } catch (const Exception& error) {
      // A thrown error's message takes the place of the result, so a case that expects a refusal
      // simply names the message in Result.
      result = error.Message();
    }
    EXPECT_EQ(result, test.Result);
    // Taking the requests here also clears them, otherwise the next case would be compared with
    // this one's lines as well.
    ExpectRequests(Backend().TakeRequests(), test.Requests);
  }
}

// Arguments become path segments: none may reach another resource.
TEST_F(DBOperations, PathArgumentsThatNameAnotherResourceAreRefused) {
  // The list covers dot segments, a separator inside the text, the start of a query and of a
  // fragment, ".." in percent-encoded form and a control character.
  for (const QString& id : {QString("5/../config"), QString(".."), QString("."), QString("5?x=1"), QString("5#x"),
                            QString("%2e%2e"), QString("5\n")}) {
    EXPECT_EQ(FailureOf([&] { fConnection->CreatePlaylistItem(id); }), "Invalid path argument: " + id);
    EXPECT_EQ(FailureOf([&] { fConnection->GetConfigValue(id, {}); }), "Invalid path argument: " + id);
  }
  // The check must come before sending: none of the fourteen calls above may leave a recorded
  // request.
  EXPECT_TRUE(Backend().TakeRequests().isEmpty());
}

TEST_F(DBOperations, WithoutTheCapabilityThereAreNoPlaylistAttributes) {
  Backend().Capabilities = {};
  // The result is an empty list and not a null reference, since GetCount() is called on it
  // directly.
  EXPECT_EQ(fConnection->GetPlaylistAttributes(Slot())->GetCount(), 0);
  EXPECT_TRUE(Backend().TakeRequests().isEmpty());
}

TEST_F(DBOperations, ADisconnectedConnectionOffersSixtyFiveSubPlaylists) {
  fConnection->SetActive(false);
  const Ref<IStrings> list = fConnection->GetSubPlaylists();
  // Index 0 is the master playlist and 1 to 64 are the categories. This is an assertion because
  // the lines below read index 64.
  ASSERT_EQ(list->GetCount(), 65);
  EXPECT_EQ(list->GetItem(0), "Master Playlist");
  EXPECT_EQ(list->GetItem(64), "Category 64");
  EXPECT_EQ(list->GetData(64), 3600u);
  EXPECT_TRUE(Backend().TakeRequests().isEmpty());
}

TEST_F(DBOperations, AStaleSaveChangesNothingAndAForcedOneIsAnnounced) {
  TRecordingObserver network(fInstance);
  // Subscribed before the first save, so the single message expected at the end also proves that
  // the refused save announced nothing.
  network.Queue().SubscribeToMessage("NETWORKMSG");
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  playlist->Add(Item("TrevalonDB:radio", "5"));
  playlist->Add(Item("TrevalonDB:other", "8"));
  const Ref<IPlaylistVersionInfo> version = MakeRef<TPlaylistVersionInfo>(Instance());
  version->SetVersion("4");

  Backend().Fail("PUT", "/playlists/2024/05/01/10/0", 409, "Conflict");
  try {
    fConnection->SavePlaylistEx(Slot(), 0, playlist, version, false);
    // Reached only when the save did not throw; an exception of another type is not caught here
    // and fails the test too.
    ADD_FAILURE() << "no conflict";
  } catch (const EDBBackendException& error) {
    EXPECT_EQ(error.Code(), 409);
  }
  // The caller's version object changes only on success: it keeps 4 after the conflict and takes 6
  // from the answer to the forced save.
  EXPECT_EQ(version->GetVersion(), "4");
  const QStringList stale = Backend().TakeRequests();
  ASSERT_EQ(stale.size(), 1);
  // Items of other databases are stored as plain items.
  EXPECT_TRUE(stale[0].startsWith("PUT /playlists/2024/05/01/10/0 1 {")) << stale[0].toStdString();
  EXPECT_TRUE(stale[0].contains(R"("DatabaseID":"5")")) << stale[0].toStdString();
  EXPECT_FALSE(stale[0].contains(R"("DatabaseID":"8")")) << stale[0].toStdString();

  Backend().Answer("PUT", "/playlists/2024/05/01/10/0", R"({"Version":"6","EditUser":"anna"})");
  fConnection->SavePlaylistEx(Slot(), 0, playlist, version, true);
  EXPECT_EQ(version->GetVersion(), "6");
  ExpectRequests(Backend().TakeRequests(), {"PUT /playlists/2024/05/01/10/0 1 [force=true] {*"});

  // Messages are delivered through the queue, so it has to run idle before the observer's list is
  // complete.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  const std::vector<TRecordedMessage> messages = network.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Data[0].toString(), "DB_PLAYLIST_CHANGE");
  EXPECT_EQ(messages[0].Data[2].value<Ref<IPersistentStorage>>()->AsJSon(),
            R"({"Database":"radio","Slot":"2024-05-01T10:00:00","SubPlaylist":0,"VersionInfo":{"EditUser":"anna","Version":"6"}})");
}

TEST_F(DBOperations, PlayedItemsOfThisDatabaseAreLogged) {
  // The default options include the one that disables off-air logging: with them the off-air case
  // sends nothing, and taking that option out makes the same playback send both requests.
  const TDBOptions defaults = fConnection->GetOptions();
  struct TCase {
    const char* Name;
    QString Database;
    bool NoLogging;
    bool OnAir;
    TDBOptions Options;
    QStringList Requests;
  };
  const TCase cases[] = {
      {"on air", "TrevalonDB:radio", false, true, defaults,
       {R"(POST /playlistlog/start 1 {"Item":"5","PlaybackID":"pb","Station":"1","Studio":"%1","Time":"2024-05-01T10:37:00"})",
        R"(POST /playlistlog/stop 1 {"Duration":12.5,"Item":"5","PlaybackID":"pb"})"}},
      // Neither the start nor the end of an unlogged playback.
      {"off air", "TrevalonDB:radio", false, false, defaults, {}},
      {"off air, logged anyway", "TrevalonDB:radio", false, false, defaults - TDBOptions{dboDisableLoggingOffAir},
       {"POST /playlistlog/start 1 *", "POST /playlistlog/stop 1 *"}},
      {"excluded from logging", "TrevalonDB:radio", true, true, defaults, {}},
      {"of another database", "TrevalonDB:other", false, true, defaults, {}},
      {"logging disabled", "TrevalonDB:radio", false, true, defaults + TDBOptions{dboDisableInternalLogging}, {}},
  };
  // The start entry contains the current time, so the clock is fixed to make the expected "Time"
  // text predictable.
  fClock.SetNow(Slot());
  Backend().Answer("POST", "/playlistlog/start", "");
  Backend().Answer("POST", "/playlistlog/stop", "");
  const Ref<ILogger> logger = Instance()->GetLogger();
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    // The options stay on the connection from one case to the next, so each case sets its complete
    // set.
    fConnection->SetOptions(test.Options);
    const Ref<IPlaylistItem> item = Item(test.Database, "5");
    if (test.NoLogging) item->SetOptions({pioNoLogging});
    logger->InternalStartLog(item, 0, test.OnAir, "pb");
    logger->InternalStopLog(item, 0, test.OnAir, "pb", 12.5);
    ASSERT_TRUE(WaitUntilMessagesIdle());
    QStringList expected;
    // Only lines with a place marker go through arg(), because Qt prints a warning when the marker
    // is missing. The marker stands for the instance name sent as "Studio".
    for (const QString& line : test.Requests) expected.append(line.contains("%1") ? line.arg(Instance()->GetInstanceName()) : line);
    ExpectRequests(Backend().TakeRequests(), expected);
  }
}

TEST_F(DBOperations, AFailedLogEntryIsReportedAndTheNextGoesOn) {
  Backend().Fail("POST", "/playlistlog/start", 400, "Bad request");
  const Ref<IPlaylistItem> item = Item("TrevalonDB:radio", "5");
  Instance()->GetLogger()->InternalStartLog(item, 0, true, "pb1");
  Instance()->GetLogger()->InternalStopLog(item, 0, true, "pb1", 3);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // The start was not logged, so neither is its end.
  EXPECT_EQ(Backend().TakeRequests().size(), 1);
  EXPECT_TRUE(LogLines().contains("Error:Error writing log entry into database Database: Bad request"))
      << LogLines().join('\n').toStdString();
}

// A local file goes whole to the stream upload of the connection's kind with the other arguments;
// a name that is no regular file (a FIFO would hold the upload until a writer came) is refused
// before anything is uploaded.
TEST_F(DBOperations, UploadFileHandsTheWholeLocalFileToTheStreamUpload) {
  const QString song = WriteTempFile(QStringLiteral("song.mp3"), "ID3 audio");
  const QString pipe = TempPath(QStringLiteral("pipe"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  // One item serves all four cases; on success UploadFile hands back this same object, which the
  // comparison with stored checks.
  const Ref<IFilePlaylistItem> item = Supports<IFilePlaylistItem>(CreatePlaylistItem(Instance(), QStringLiteral("File")));
  ASSERT_TRUE(item);
  struct TCase {
    const char* Name;
    QString Path;
    // Empty means that the upload must succeed, and "*" that the text after the prefix is not
    // compared.
    QString Refusal;  // the end of the error after "Cannot open file "<path>": "
  };
  const TCase cases[] = {
      {"regular file", song, {}},
      {"missing file", TempPath(QStringLiteral("gone.mp3")), QStringLiteral("*")},
      {"folder", TempPath(), TempPath() + QStringLiteral(" is not a regular file")},
      {"FIFO", pipe, pipe + QStringLiteral(" is not a regular file")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The connection is shared by the cases, so an upload left from the regular file would make
    // the refusals look as if they had uploaded something.
    fConnection->Uploads.clear();
    Ref<IFilePlaylistItem> stored;
    const QString failure = FailureOf([&] {
      stored = fConnection->UploadFile(c.Path, item, QStringLiteral("3"), QStringLiteral("Music/song.mp3"),
                                       QStringLiteral("7"), QStringLiteral("12"), opRename, {});
    });
    if (c.Refusal.isEmpty()) {
      EXPECT_EQ(failure, QStringLiteral("(no failure)"));
      ASSERT_EQ(fConnection->Uploads.size(), 1u);
      EXPECT_EQ(fConnection->Uploads[0].Data, "ID3 audio");
      // The content alone shows that the whole file arrived: Length is 0 for these nine bytes.
      EXPECT_EQ(fConnection->Uploads[0].Length, 0);
      EXPECT_EQ(fConnection->Uploads[0].Arguments,
                QStringList({"3", "Music/song.mp3", "7", "12", "Rename"}));
      EXPECT_EQ(stored, item);
      continue;
    }
    // Cutting off this prefix leaves the bare reason, for the folder its path followed by " is not
    // a regular file".
    const QString prefix = QStringLiteral("Cannot open file \"%1\": ").arg(c.Path);
    EXPECT_TRUE(failure.startsWith(prefix)) << failure.toStdString();
    // The system's own message for a missing file depends on the locale.
    if (c.Refusal != u"*") {
      EXPECT_EQ(failure.mid(prefix.size()), c.Refusal);
    }
    EXPECT_TRUE(fConnection->Uploads.empty());
  }
}
