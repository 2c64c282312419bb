#include "TDBTest.h"
#include "TTestDBConnection.h"

#include "DB/EDBBackendException.h"
#include "DB/IPlaylistVersionInfo.h"
#include "DB/TPlaylistVersionInfo.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Logging/ILogger.h"

#include <gtest/gtest.h>

#include <functional>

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
    fConnection = {};
    TDBItemTest::TearDown();
  }
  TFakeDBBackend& Backend() { return *fConnection->Backend; }
  static TDateTime Slot() { return EncodeDateTime(2024, 5, 1, 10, 37); }
  Ref<IPlaylistItem> Item(const QString& iDatabase, const QString& iID) {
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(Instance());
    item->SetTitle("Song");
    item->SetDatabase(iDatabase);
    item->SetDatabaseID(iID);
    return item;
  }
  static Ref<IStrings> Strings(const QStringList& iLines) {
    const Ref<IStrings> result = MakeRef<TStringsAdapter>();
    for (const QString& line : iLines) result->Add(line);
    return result;
  }
  // The recorded requests; an expected line ending with "*" matches every line it begins.
  static void ExpectRequests(const QStringList& iActual, const QStringList& iExpected) {
    ASSERT_EQ(iActual.size(), iExpected.size()) << iActual.join('\n').toStdString();
    for (qsizetype i = 0; i < iActual.size(); ++i) {
      if (iExpected[i].endsWith('*'))
        EXPECT_TRUE(iActual[i].startsWith(iExpected[i].chopped(1))) << iActual[i].toStdString();
      else
        EXPECT_EQ(iActual[i], iExpected[i]);
    }
  }

  Ref<TTestDBConnection> fConnection;
};

// Every operation's request, as the serving back ends must answer it.
TEST_F(DBOperations, EveryOperationSendsItsRequest) {
  using TCall = std::function<QString(TTestDBConnection&)>;
  struct TCase {
    const char* Name;
    QStringList Answers;  // method, path, JSON, …
    TCall Call;
    QString Result;
    QStringList Requests;
  };
  const auto ids = [](const Ref<IPersistentArray>& iArray) {
    QStringList result;
    for (int i = 0; i < iArray->GetCount(); ++i)
      result.append(iArray->GetItem(i)->AsObject()->FindString("DatabaseID", {}));
    return result.join(',');
  };
  const QString items = R"([{"Class":"Dummy","DatabaseID":"3","Title":"Three"},{"Class":"Dummy","DatabaseID":"5","Title":"Five"}])";
  const TCase cases[] = {
      {"playlist of a slot",
       {"GET", "/playlists/2024/05/01/10/0", R"({"Items":[{"Class":"Dummy","DatabaseID":"5"}],"VersionInfo":{"Version":"5"}})"},
       [](TTestDBConnection& c) {
         Ref<IPlaylistVersionInfo> version;
         const Ref<IPlaylist> playlist = c.GetPlaylistEx(Slot(), "1", 0, version);
         return version->GetVersion() + ' ' + DateTimeToISO(playlist->GetBaseTime()) + ' ' +
                playlist->GetItem(0)->GetDatabase();
       },
       "5 2024-05-01T10:00:00 TrevalonDB:radio", {"GET /playlists/2024/05/01/10/0 1"}},
      {"sub-playlist of another station",
       {"GET", "/playlists/2024/05/01/10/2", R"({"Items":[]})"},
       [](TTestDBConnection& c) {
         Ref<IPlaylistVersionInfo> version;
         const TDateTime base = c.GetPlaylistEx(Slot(), "4", 2, version)->GetBaseTime();
         return base == EncodeDateTime(2024, 5, 1, 10) ? QString("slot") : QString("own");
       },
       "own", {"GET /playlists/2024/05/01/10/2 4"}},
      {"items by ID in the order asked", {"GET", "/items", items},
       [&](TTestDBConnection& c) { return ids(c.GetPlaylistItemDataMulti(Strings({"5", "3", "5"}), false, {})); },
       "5,3,5", {"GET /items 1 [ids=5,3,5&icons=false]"}},
      {"an unknown ID is left out", {"GET", "/items", items},
       [&](TTestDBConnection& c) { return ids(c.GetPlaylistItemDataMulti(Strings({"7", "3"}), true, {})); }, "3",
       {"GET /items 1 [ids=7,3&icons=true]"}},
      {"items by ID as a playlist", {"GET", "/items", items},
       [](TTestDBConnection& c) { return c.CreatePlaylistItemMulti(Strings({"5"}), false, {})->GetItem(0)->GetTitle(); },
       "Five", {"GET /items 1 [ids=5&icons=false]"}},
      {"all items", {"GET", "/items", items},
       [&](TTestDBConnection& c) { return ids(c.GetPlaylistItemDataAll(false, {})); }, "3,5", {"GET /items 1 [icons=false]"}},
      {"an item", {"GET", "/items/5", R"({"Class":"Dummy","DatabaseID":"5","Title":"Five"})"},
       [](TTestDBConnection& c) { return c.CreatePlaylistItem("5")->GetDatabase(); }, "TrevalonDB:radio",
       {"GET /items/5 1"}},
      {"an external ID nobody has", {"GET", "/items", "[]"},
       [](TTestDBConnection& c) { return c.CreatePlaylistItemEx("X1", true)->GetTitle(); }, "External ID X1 not found",
       {"GET /items 1 [externalid=X1&limit=1]"}},
      {"an empty external ID", {}, [](TTestDBConnection& c) { return c.CreatePlaylistItemEx("", true)->GetTitle(); },
       "External ID must not be empty", {}},
      {"a new item into unsorted", {"POST", "/items", R"("77")"},
       [this](TTestDBConnection& c) {
         const Ref<IPlaylistItem> saved = c.SavePlaylistItemEx(Item("", ""), {soAddItem}, "unsorted");
         return saved->GetDatabase() + '/' + saved->GetDatabaseID();
       },
       "TrevalonDB:radio/77", {"POST /items 1 {*"}},
      {"a new item into a folder", {"POST", "/items", R"("78")", "POST", "/folders/12/items", ""},
       [this](TTestDBConnection& c) { return c.SavePlaylistItemEx(Item("", ""), {soAddItem}, "12")->GetDatabaseID(); },
       "78", {"POST /items 1 {*", R"(POST /folders/12/items 1 [add] ["78"])"}},
      {"an item of this database made unsorted", {"PUT", "/items/5", "", "PUT", "/items/5/folders", ""},
       [this](TTestDBConnection& c) { return c.SavePlaylistItemEx(Item("TrevalonDB:radio", "5"), {soForceFolder}, "")->GetDatabaseID(); },
       "5", {"PUT /items/5 1 {*", "PUT /items/5/folders 1 []"}},
      {"an item of another database", {},
       [this](TTestDBConnection& c) { return c.SavePlaylistItemEx(Item("TrevalonDB:other", "5"), {}, "")->GetDatabaseID(); },
       "Invalid item.", {}},
      {"many items at once", {"POST", "/items", ""},
       [this](TTestDBConnection& c) {
         const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
         playlist->Add(Item("TrevalonDB:radio", "5"));
         c.UpdatePlaylistItems(playlist);
         return QString();
       },
       "", {"POST /items 1 [{*"}},
      {"deleting an item", {"DELETE", "/items/5", R"({"Filename":"/storages/3/files/Rock/a.mp3"})"},
       [](TTestDBConnection& c) { return c.DeleteItemByID("5"); }, "/srv/audio/Rock/a.mp3", {"DELETE /items/5 1"}},
      {"deleting an item of another database", {},
       [this](TTestDBConnection& c) {
         c.DeleteItem(Item("TrevalonDB:other", "5"));
         return QString();
       },
       "DeleteItem: Invalid database", {}},
      {"a search", {"GET", "/items", items},
       [this](TTestDBConnection& c) {
         const Ref<IPlaylist> result = CreatePlaylist(Instance());
         const bool active = c.SearchItems({"abba", {dbsfArtist, dbsfTitle}, 10}, result)->IsActive();
         return QString::number(result->GetCount()) + (active ? " active" : " done");
       },
       "2 done", {"GET /items 1 [search=abba&fields=Artist,Title&icons=true&limit=10]"}},
      {"a file of a storage", {"GET", "/items", "null"},
       [](TTestDBConnection& c) { return c.ReverseLookup("/srv/audio/Rock/a.mp3") ? QString("found") : QString("none"); },
       "none", {"GET /items 1 [filename=/storages/3/files/Rock/a.mp3&icons=true]"}},
      {"a file outside every storage", {},
       [](TTestDBConnection& c) { return c.ReverseLookup("/home/anna/a.mp3") ? QString("found") : QString("none"); },
       "none", {}},
      {"folders", {"GET", "/folders", R"([{"ID":"12","Name":"Rock"}])"},
       [](TTestDBConnection& c) { return c.GetFolders("")->AsJSon(); }, R"([{"ID":"12","Name":"Rock"}])",
       {"GET /folders 1"}},
      {"a folder's items", {"GET", "/items", items},
       [](TTestDBConnection& c) { return QString::number(c.GetFolderContent("12")->GetCount()); }, "2",
       {"GET /items 1 [folder=12&icons=true]"}},
      {"a new folder", {"POST", "/folders", R"({"ID":"13"})"},
       [](TTestDBConnection& c) { return c.CreateFolder("Pop", "root"); }, "13",
       {R"(POST /folders 1 {"Name":"Pop","Parent":"root"})"}},
      {"an item into a folder", {"POST", "/folders/12/items", ""},
       [](TTestDBConnection& c) {
         c.AddItemToFolder("5", "12");
         c.DeleteAllItemsFromFolder("12");
         return QString();
       },
       "", {R"(POST /folders/12/items 1 [add] ["5"])", "POST /folders/12/items 1 [deleteall]"}},
      {"a configuration value", {"GET", "/config/WeekReference", R"("2024-01-01")"},
       [](TTestDBConnection& c) { return c.GetConfigValue("WeekReference", "none"); }, "2024-01-01",
       {"GET /config/WeekReference 1"}},
      {"a configuration value not set", {"GET", "/config/WeekReference", "null"},
       [](TTestDBConnection& c) { return c.GetConfigValue("WeekReference", "none"); }, "none",
       {"GET /config/WeekReference 1"}},
      {"setting configuration values", {"POST", "/config", "", "PUT", "/stations/1/config/Logo", ""},
       [](TTestDBConnection& c) {
         c.SetConfigValue("WeekReference", "2024-01-01");
         c.SetStationConfigValue("Logo", "x.png");
         return QString();
       },
       "", {R"(POST /config 1 {"WeekReference":"2024-01-01"})", R"(PUT /stations/1/config/Logo 1 "x.png")"}},
      {"a station's configuration value", {"GET", "/stations/1/config/Logo", R"("x.png")"},
       [](TTestDBConnection& c) { return c.GetStationConfigValue("Logo", {}); }, "x.png", {"GET /stations/1/config/Logo 1"}},
      {"playlist attributes", {"GET", "/playlists/2024/05/01/10/0/attributes", R"({"Show":"Morning"})"},
       [](TTestDBConnection& c) { return c.GetPlaylistAttributes(Slot())->GetText().trimmed(); }, "Show=Morning",
       {"GET /playlists/2024/05/01/10/0/attributes 1"}},
      {"saving playlist attributes", {"PUT", "/playlists/2024/05/01/10/0/attributes", ""},
       [](TTestDBConnection& c) {
         c.SavePlaylistAttributes(Slot(), Strings({"Show=Morning"}));
         return QString();
       },
       "", {R"(PUT /playlists/2024/05/01/10/0/attributes 1 {"Show":"Morning"})"}},
      {"a version record", {"GET", "/playlists/2024/05/01/10/1/versioninfo", R"({"Version":"9"})"},
       [](TTestDBConnection& c) { return c.GetPlaylistVersionInfo(Slot(), 1)->GetVersion(); }, "9",
       {"GET /playlists/2024/05/01/10/1/versioninfo 1"}},
      {"sub-playlists", {"GET", "/subplaylists", R"([{"Name":"Master","TargetDuration":3600.7},{"Name":"News","TargetDuration":300}])"},
       [](TTestDBConnection& c) {
         const Ref<IStrings> list = c.GetSubPlaylists();
         return list->GetItem(1) + ' ' + QString::number(list->GetData(0)) + ' ' + QString::number(list->GetData(1));
       },
       "News 3600 300", {"GET /subplaylists 1"}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    for (qsizetype i = 0; i + 2 < test.Answers.size(); i += 3) Backend().Answer(test.Answers[i], test.Answers[i + 1], test.Answers[i + 2]);
    QString result;
    try {
      result = test.Call(*fConnection);
    } catch (const Exception& error) {
      result = error.Message();
    }
    EXPECT_EQ(result, test.Result);
    ExpectRequests(Backend().TakeRequests(), test.Requests);
  }
}

// Arguments become path segments: none may reach another resource.
TEST_F(DBOperations, PathArgumentsThatNameAnotherResourceAreRefused) {
  for (const QString& id : {QString("5/../config"), QString(".."), QString("."), QString("5?x=1"), QString("5#x"),
                            QString("%2e%2e"), QString("5\n")}) {
    EXPECT_EQ(FailureOf([&] { fConnection->CreatePlaylistItem(id); }), "Invalid path argument: " + id);
    EXPECT_EQ(FailureOf([&] { fConnection->GetConfigValue(id, {}); }), "Invalid path argument: " + id);
  }
  EXPECT_TRUE(Backend().TakeRequests().isEmpty());
}

TEST_F(DBOperations, WithoutTheCapabilityThereAreNoPlaylistAttributes) {
  Backend().Capabilities = {};
  EXPECT_EQ(fConnection->GetPlaylistAttributes(Slot())->GetCount(), 0);
  EXPECT_TRUE(Backend().TakeRequests().isEmpty());
}

TEST_F(DBOperations, ADisconnectedConnectionOffersSixtyFiveSubPlaylists) {
  fConnection->SetActive(false);
  const Ref<IStrings> list = fConnection->GetSubPlaylists();
  ASSERT_EQ(list->GetCount(), 65);
  EXPECT_EQ(list->GetItem(0), "Master Playlist");
  EXPECT_EQ(list->GetItem(64), "Category 64");
  EXPECT_EQ(list->GetData(64), 3600u);
  EXPECT_TRUE(Backend().TakeRequests().isEmpty());
}

TEST_F(DBOperations, AStaleSaveChangesNothingAndAForcedOneIsAnnounced) {
  TRecordingObserver network(fInstance);
  network.Queue().SubscribeToMessage("NETWORKMSG");
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  playlist->Add(Item("TrevalonDB:radio", "5"));
  playlist->Add(Item("TrevalonDB:other", "8"));
  const Ref<IPlaylistVersionInfo> version = MakeRef<TPlaylistVersionInfo>(Instance());
  version->SetVersion("4");

  Backend().Fail("PUT", "/playlists/2024/05/01/10/0", 409, "Conflict");
  try {
    fConnection->SavePlaylistEx(Slot(), 0, playlist, version, false);
    ADD_FAILURE() << "no conflict";
  } catch (const EDBBackendException& error) {
    EXPECT_EQ(error.Code(), 409);
  }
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

  ASSERT_TRUE(WaitUntilMessagesIdle());
  const std::vector<TRecordedMessage> messages = network.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Data[0].toString(), "DB_PLAYLIST_CHANGE");
  EXPECT_EQ(messages[0].Data[2].value<Ref<IPersistentStorage>>()->AsJSon(),
            R"({"Database":"radio","Slot":"2024-05-01T10:00:00","SubPlaylist":0,"VersionInfo":{"EditUser":"anna","Version":"6"}})");
}

TEST_F(DBOperations, PlayedItemsOfThisDatabaseAreLogged) {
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
  fClock.SetNow(Slot());
  Backend().Answer("POST", "/playlistlog/start", "");
  Backend().Answer("POST", "/playlistlog/stop", "");
  const Ref<ILogger> logger = Instance()->GetLogger();
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    fConnection->SetOptions(test.Options);
    const Ref<IPlaylistItem> item = Item(test.Database, "5");
    if (test.NoLogging) item->SetOptions({pioNoLogging});
    logger->InternalStartLog(item, 0, test.OnAir, "pb");
    logger->InternalStopLog(item, 0, test.OnAir, "pb", 12.5);
    ASSERT_TRUE(WaitUntilMessagesIdle());
    QStringList expected;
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
  const Ref<IFilePlaylistItem> item = Supports<IFilePlaylistItem>(CreatePlaylistItem(Instance(), QStringLiteral("File")));
  ASSERT_TRUE(item);
  struct TCase {
    const char* Name;
    QString Path;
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
      EXPECT_EQ(fConnection->Uploads[0].Length, 0);
      EXPECT_EQ(fConnection->Uploads[0].Arguments,
                QStringList({"3", "Music/song.mp3", "7", "12", "Rename"}));
      EXPECT_EQ(stored, item);
      continue;
    }
    const QString prefix = QStringLiteral("Cannot open file \"%1\": ").arg(c.Path);
    EXPECT_TRUE(failure.startsWith(prefix)) << failure.toStdString();
    // The system's own message for a missing file depends on the locale.
    if (c.Refusal != u"*") {
      EXPECT_EQ(failure.mid(prefix.size()), c.Refusal);
    }
    EXPECT_TRUE(fConnection->Uploads.empty());
  }
}
