/*
 * Runs the exporters and the schedule importer against a fake server and checks both ends: the
 * requests that arrive there, and the songs, playlist items, progress and messages that come out.
 * Servers are registered in the module's list, and an operation then picks one by its URL and
 * Default station. The library ID stored in a song's ID field links the two sides: exports use it
 * to tell new items from known ones, the importer to find the library item. The fake keeps songs
 * and requests during a test, so the order of runs matters and request counts add up.
 */
#include "DB/Exchange/TExchangeTest.h"
#include "DB/Exchange/TRecordingProgress.h"
#include "support/TNexusFakeServer.h"

#include "modules/Core/TCoreModule.h"
#include "modules/Nexus/INexusModule.h"
#include "modules/Nexus/INexusSyncModule.h"
#include "modules/Nexus/TBaseNexusDBLibraryExporter.h"
#include "modules/Nexus/TNexusBackendSettings.h"
#include "modules/Nexus/TNexusExtPlaylistImporter.h"
#include "modules/Nexus/TNexusModule.h"
#include "modules/Nexus/TNexusSyncModule.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/TPlaylistImportManager.h"
#include "Playlist/TPlaylistImportSettings.h"
#include "Classes/Base/Exception.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"

#include <gtest/gtest.h>

namespace {

// The built-in number of the ID field, which holds for stations that AddServer sets up, as it
// changes nothing but the station's ID.
constexpr int kIDField = 101;

class NexusSyncIntegration : public TExchangeTest {
protected:
  std::vector<const TInstanceObjectClass*> ModuleClasses() const override {
    return {&TCoreModule::ClassInfo(), &TNexusModule::ClassInfo(), &TNexusSyncModule::ClassInfo()};
  }

  // A configured server at the fake with that Default station.
  Ref<TNexusBackendSettings> AddServer(const QString& iStation, bool iEnabled = true, const QString& iURL = {}) {
    // The list works with this same object, so a test can still change the returned settings after
    // the server has been added. An empty iURL stands for the address of the fake.
    const auto settings = MakeRef<TNexusBackendSettings>(Ref<IInstanceData>(fInstance));
    settings->SetURL(iURL.isEmpty() ? fServer.URL() : iURL);
    settings->SetEnabled(iEnabled);
    settings->SetAudioPath(fStorage);
    TNexusStationConfig station;
    station.ID = iStation;
    settings->SetStationConfig(nstDefault, station);
    GetModule<INexusModule>(fInstance, true)->GetBackends()->Add(settings);
    return settings;
  }

  // Makes a new exporter for each call, so a second run can know earlier songs only from what the
  // server returns.
  Ref<IDBLibraryExporter> Exporter(const char* iClassID) {
    return Supports<IDBLibraryExporter>(
        fInstance->GetFactory()->CreateObjectByClassID(IDBLibraryExporter::IID, QString::fromUtf8(iClassID)));
  }

  // The export's settings for the server (URL of the fake) and station.
  Ref<IStrings> ExportSettings(const QString& iStation) {
    // URL and Default station together name the server. The station is needed because the servers
    // in a test share the URL of the fake.
    const Ref<IStrings> settings = MakeRef<TStringsAdapter>();
    settings->SetValue(QStringLiteral("BackendURL"), fServer.URL());
    settings->SetValue(QStringLiteral("BackendStation"), iStation);
    return settings;
  }

  // The message the operation fails with; empty when it succeeds.
  static QString Failure(const std::function<void()>& iOperation) {
    // Only Exception is turned into a message; anything else leaves this method and fails the
    // test.
    try {
      iOperation();
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }

  // The library ID of an item by its title.
  QString LibraryID(const QString& iTitle) { return Item(iTitle)->GetDatabaseID(); }

  TNexusFakeServer fServer;
};

TEST_F(NexusSyncIntegration, ExportersOfferTheEnabledServersOnly) {
  EXPECT_TRUE(GetModule<INexusSyncModule>(fInstance, false));
  const struct {
    const char* Name;
    std::vector<std::pair<const char*, bool>> Servers;  // Default station, enabled
    const char* ChosenStation;                          // the settings name this station before
    // The answer given to the pick-one list, as an index into the offered lines; no value means
    // cancel. In the first case it is not used, since a single enabled server raises no question.
    std::optional<int> Choice;
    bool GoesOn;
    const char* Station;     // afterwards
    QStringList Offered;     // lines of the pick-one list, none when not asked
    // Counts offered lines, not configured servers: with OFF left out, POP has index 1 although it
    // was added third. It is -1 when nothing was asked or, as with JAZZ, when the named station is
    // not on offer.
    int Preselected;
  } cases[] = {
      {"one enabled server is taken without a question", {{"OFF", false}, {"ROCK", true}}, "", std::nullopt, true,
       "ROCK", {}, -1},
      {"the list preselects the named server", {{"ROCK", true}, {"OFF", false}, {"POP", true}}, "POP", 0, true, "ROCK",
       {"%1 - ROCK", "%1 - POP"}, 1},
      {"cancel does not go on", {{"ROCK", true}, {"POP", true}}, "JAZZ", std::nullopt, false, "JAZZ",
       {"%1 - ROCK", "%1 - POP"}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases share one instance, so servers of the case before have to go first.
    GetModule<INexusModule>(fInstance, true)->GetBackends()->Clear();
    for (const auto& [station, enabled] : c.Servers) AddServer(QString::fromUtf8(station), enabled);
    fNextChoice = c.Choice;
    // Both records are reset, as a case that asks nothing would otherwise show the list of the one
    // before.
    fLastChoices.clear();
    fLastPreselected = -1;
    const Ref<IStrings> settings = ExportSettings(QString::fromUtf8(c.ChosenStation));
    EXPECT_EQ(Exporter("NexusNew")->SetupInteractive(settings), c.GoesOn);
    // The choice is written into the settings: picking index 0 replaces the preselected POP by
    // ROCK. After a cancel the old name stays.
    EXPECT_EQ(settings->GetValue(QStringLiteral("BackendStation")), QString::fromUtf8(c.Station));
    EXPECT_EQ(settings->GetValue(QStringLiteral("BackendURL")), fServer.URL());
    QStringList offered;
    // The lines hold %1 because the address of the fake is known only at run time.
    for (const QString& line : c.Offered) offered.append(line.arg(fServer.URL()));
    EXPECT_EQ(fLastChoices, offered);
    EXPECT_EQ(fLastPreselected, c.Preselected);
  }
  GetModule<INexusModule>(fInstance, true)->GetBackends()->Clear();
  // A disabled server counts as none at all. This case throws, unlike a cancel, which returns
  // false.
  AddServer(QStringLiteral("OFF"), false);
  EXPECT_EQ(Failure([&] { Exporter("NexusAll")->SetupInteractive(ExportSettings({})); }),
            QStringLiteral("There are no Nexus backends configured."));
  // Choosing a server works on the configured list alone and sends nothing.
  EXPECT_TRUE(fServer.Requests().empty());
}

TEST_F(NexusSyncIntegration, NewItemsAreCreatedOnceAndUpdatedByTheirMappedSong) {
  AddServer(QStringLiteral("ROCK"));
  const auto progress = MakeRef<TRecordingProgress>();
  Exporter("NexusNew")->ExportItems(fLibrary, AllItems(), ExportSettings(QStringLiteral("ROCK")), progress);
  // Each of the four library items goes out in a request of its own.
  EXPECT_EQ(fServer.Requests(QStringLiteral("importSongs")).size(), 4u);
  EXPECT_EQ(progress->Max, 4);
  EXPECT_EQ(progress->Steps, 4);
  EXPECT_EQ(progress->Starts, 1);
  EXPECT_EQ(progress->Stops, 1);
  QStringList captions = progress->Captions;
  // Sorting keeps the check free of the order in which the items are exported.
  captions.sort();
  EXPECT_EQ(captions, (QStringList{"One", "Station ID", "Three", "Two"}));
  // Before sending, the exporter asks for the songs whose ID field is not blank, and for that one
  // field only. This is enough to match library IDs with song IDs.
  const auto query = CreateXMLDocFromXML(QString::fromUtf8(fServer.Requests(QStringLiteral("getSongsByQuery"))[0].Body));
  EXPECT_EQ(query->GetDocumentElement()->GetChildNodeText(QStringLiteral("contents/fields/field/@id")), QStringLiteral("101"));
  EXPECT_EQ(query->GetDocumentElement()->SelectNodes(QStringLiteral("contents/fields/field"))->GetCount(), 1);
  EXPECT_NE(query->GetDocumentElement()->SelectNode(
                QStringLiteral("contents/query/filters/filter[@type='fieldId'][@target='101'][@operator='notblank']")),
            nullptr);

  // The songs the server holds now: the library IDs in the ID field, the file names relative to
  // the audio folder.
  std::map<QString, QString> songOfLibraryID;
  for (const auto& [songID, fields] : fServer.Songs()) songOfLibraryID[fields.value(kIDField)] = songID;
  // The library ID is the key, so two songs with the same ID would fall together and leave fewer
  // than four entries.
  ASSERT_EQ(songOfLibraryID.size(), 4u);
  EXPECT_EQ(fServer.Songs()[songOfLibraryID[LibraryID("One")]].value(103), QStringLiteral("One"));

  // Now all items are known to the server. Imports stay at the four of the first run, and this
  // exporter does not update known songs either.
  Exporter("NexusNew")->ExportItems(fLibrary, AllItems(), ExportSettings(QStringLiteral("ROCK")), {});
  EXPECT_EQ(fServer.Requests(QStringLiteral("importSongs")).size(), 4u);
  EXPECT_TRUE(fServer.Requests(QStringLiteral("updateSongs")).empty());

  // The other exporter updates known songs instead of skipping them: still four imports in total,
  // but now four updates.
  Exporter("NexusAll")->ExportItems(fLibrary, AllItems(), ExportSettings(QStringLiteral("ROCK")), {});
  EXPECT_EQ(fServer.Requests(QStringLiteral("importSongs")).size(), 4u);
  const std::vector<TNexusFakeRequest> updates = fServer.Requests(QStringLiteral("updateSongs"));
  ASSERT_EQ(updates.size(), 4u);
  for (const TNexusFakeRequest& update : updates) {
    const Ref<ISXMLNode> song =
        CreateXMLDocFromXML(QString::fromUtf8(update.Body))->GetDocumentElement()->SelectNode(QStringLiteral("contents/songList/song"));
    // Each update has to name the song that was created for the same library ID; a mix-up would
    // overwrite another item's song.
    EXPECT_EQ(song->GetAttribute(QStringLiteral("songId")), songOfLibraryID[song->GetChildNodeText(QStringLiteral("field[@id='101']"))]);
  }
}

TEST_F(NexusSyncIntegration, CancelledExportStopsBetweenItems) {
  AddServer(QStringLiteral("ROCK"));
  // This progress cancels after two steps, so two of the four items are sent.
  const auto progress = MakeRef<TRecordingProgress>(2);
  Exporter("NexusNew")->ExportItems(fLibrary, AllItems(), ExportSettings(QStringLiteral("ROCK")), progress);
  EXPECT_EQ(fServer.Requests(QStringLiteral("importSongs")).size(), 2u);
  // Progress is stopped once even when the export is cancelled.
  EXPECT_EQ(progress->Stops, 1);
}

// Songs go to a Master station with its own field numbers; they are known again by those.
TEST_F(NexusSyncIntegration, MasterStationSongsAreKnownByItsOwnIDField) {
  const Ref<TNexusBackendSettings> server = AddServer(QStringLiteral("ROCK"));
  TNexusStationConfig master;
  master.ID = QStringLiteral("MASTER");
  // Differs from the Default's 101, so a query or import that used the Default's numbers would be
  // noticed.
  master.FixedFields[nffID] = 150;
  server->SetStationConfig(nstMaster, master);
  // The second run must find the songs of the first by field 150. If it looked in 101, it would
  // send all four again and the count below would be 8.
  for (int run = 0; run < 2; ++run) Exporter("NexusNew")->ExportItems(fLibrary, AllItems(), ExportSettings(QStringLiteral("ROCK")), {});
  const std::vector<TNexusFakeRequest> imports = fServer.Requests(QStringLiteral("importSongs"));
  ASSERT_EQ(imports.size(), 4u);
  // The settings name ROCK, but that only selects the server; with a Master configured, the songs
  // go there.
  EXPECT_EQ(imports[0].Station, QStringLiteral("MASTER"));
  EXPECT_EQ(fServer.Songs().begin()->second.value(150).isEmpty(), false);
}

TEST_F(NexusSyncIntegration, ExportFailuresStopIt) {
  const Ref<TNexusBackendSettings> server = AddServer(QStringLiteral("ROCK"));
  AddServer(QStringLiteral("NOID"));
  TNexusStationConfig unmapped;
  unmapped.ID = QStringLiteral("NOID");
  // Number 0 means the field is not mapped. Without an ID field, exported songs could not be
  // recognised later, so the export refuses to start.
  unmapped.FixedFields[nffID] = 0;
  GetModule<INexusModule>(fInstance, true)->GetBackends()->GetItem(1)->SetStationConfig(nstDefault, unmapped);
  AddServer(QStringLiteral("MASTERNOID"));
  // The Default station of this server keeps its ID field 101. Only the Master lacks one, and that
  // is enough to fail since it would receive the songs.
  TNexusStationConfig master = unmapped;
  master.ID = QStringLiteral("M");
  GetModule<INexusModule>(fInstance, true)->GetBackends()->GetItem(2)->SetStationConfig(nstMaster, master);
  fServer.SetReply(QStringLiteral("importSongs"), TNexusFakeServer::ErrorReply({"Database full"}));
  const struct {
    const char* Station;
    const char* Expected;
    // Expected for starts as well as stops: 0 when the export fails before any progress is shown,
    // 1 when it fails while sending, where the started progress must still be stopped.
    int Stops;
  } cases[] = {
      {"NOID", "ID field is not configured", 0},
      {"MASTERNOID", "ID field is not configured", 0},
      {"JAZZ", "Unknown Nexus API: %1, JAZZ", 0},
      {"ROCK", "Request error: Server replied: \"Database full\"", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Station);
    const auto progress = MakeRef<TRecordingProgress>();
    EXPECT_EQ(Failure([&] {
                Exporter("NexusAll")->ExportItems(fLibrary, AllItems(), ExportSettings(QString::fromUtf8(c.Station)),
                                                  progress);
              }),
              QString::fromUtf8(c.Expected).replace(QStringLiteral("%1"), fServer.URL()));
    EXPECT_EQ(progress->Starts, c.Stops);
    EXPECT_EQ(progress->Stops, c.Stops);
  }
  // Only the ROCK case gets as far as sending, and its first error ends the export, so one request
  // arrives instead of four.
  EXPECT_EQ(fServer.Requests(QStringLiteral("importSongs")).size(), 1u);
}

TEST_F(NexusSyncIntegration, ScheduleImporterMakesLibraryItemsOfTheHoursSongs) {
  // The server is disabled, yet the import works: the flag limits what the exporters offer, not
  // the lookup by URL and station.
  AddServer(QStringLiteral("ROCK"), false);
  const QString one = LibraryID("One");
  // Four entries for four outcomes: song 1 carries the ID of a library item, the entry of class L
  // is plain text without a song, song 2 has an ID that the library does not know, and song 3 is
  // missing from the song list.
  fServer.SetReply(QStringLiteral("getSchedule"),
                   TNexusFakeServer::Reply(QStringLiteral("<schedule>"
                                                          "<element class=\"M\" songId=\"1\" historyId=\"1\">x</element>"
                                                          "<element class=\"L\" historyId=\"2\">Say the weather</element>"
                                                          "<element class=\"M\" songId=\"2\" historyId=\"3\">y</element>"
                                                          "<element class=\"M\" songId=\"3\" historyId=\"4\">z</element>"
                                                          "</schedule><songList>"
                                                          "<song songId=\"1\"><field id=\"101\">%1</field></song>"
                                                          "<song songId=\"2\"><field id=\"101\">404404</field></song>"
                                                          "</songList>")
                                               .arg(one)
                                               .toUtf8()));
  const auto settings = MakeRef<TPlaylistImportSettings>(Ref<IInstanceData>(fInstance));
  settings->SetExtSource(QStringLiteral("Nexus"));
  // This importer only supplies its configuration; the playlist is made through the manager, which
  // gets that configuration from the settings.
  const auto importer = MakeRef<TNexusExtPlaylistImporter>(Ref<IInstanceData>(fInstance));
  importer->SetBackendURL(fServer.URL());
  importer->SetBackendStation(QStringLiteral("ROCK"));
  settings->SetExtConfig(importer->GetConfig());
  TPlaylistImportManager manager(fInstance, TReferenceDatabase(fLibrary), settings);
  const Ref<IPlaylist> playlist = manager.GetPlaylist(EncodeDateTime(2026, 12, 17, 10), 1, 0);

  // Entries that fail still take their place, so the others keep their position in the hour.
  ASSERT_EQ(playlist->GetCount(), 4);
  EXPECT_EQ(playlist->GetItem(0)->GetTitle(), QStringLiteral("One"));
  EXPECT_EQ(playlist->GetItem(0)->GetDatabaseID(), one);
  EXPECT_EQ(playlist->GetItem(1)->GetTitle(), QStringLiteral("Say the weather"));
  EXPECT_EQ(playlist->GetItem(1)->GetObjectClassID(), QStringLiteral("Dummy"));
  // The numbers serve twice: the items at index 2 and 3 are also those of songs 2 and 3, the IDs
  // named in the log. The item's title holds the same reason as the warning.
  for (const int error : {2, 3}) {
    EXPECT_EQ(playlist->GetItem(error)->GetArtist(), QStringLiteral("Error"));
    EXPECT_FALSE(playlist->GetItem(error)->GetTitle().isEmpty());
    EXPECT_TRUE(LogLines().contains(QStringLiteral("Warning:Error loading song %1: %2")
                                        .arg(error)
                                        .arg(playlist->GetItem(error)->GetTitle())))
        << LogLines().join(u'\n').toStdString();
  }

  const std::vector<TNexusFakeRequest> requests = fServer.Requests(QStringLiteral("getSchedule"));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Station, QStringLiteral("ROCK"));
  const Ref<ISXMLNode> contents =
      CreateXMLDocFromXML(QString::fromUtf8(requests[0].Body))->GetDocumentElement()->SelectNode(QStringLiteral("contents"));
  EXPECT_EQ(contents->GetChildNodeText(QStringLiteral("startTime")), QStringLiteral("2026-12-17T10:00:00"));
  // The end equals the start: the request names the hour by its beginning twice, not by a span up
  // to 11:00.
  EXPECT_EQ(contents->GetChildNodeText(QStringLiteral("endTime")), QStringLiteral("2026-12-17T10:00:00"));
  EXPECT_EQ(contents->SelectNodes(QStringLiteral("fields/field"))->GetCount(), 1);

  // A schedule that cannot be had fails the hour.
  fServer.SetReply(QStringLiteral("getSchedule"), TNexusFakeServer::ErrorReply({"No log"}));
  // Unlike a single bad song, which becomes an error item, an error reply for the schedule reaches
  // the caller as an exception, and no playlist is returned.
  EXPECT_EQ(Failure([&] { manager.GetPlaylist(EncodeDateTime(2026, 12, 17, 11), 1, 0); }),
            QStringLiteral("Request error: Server replied: \"No log\""));
}

}  // namespace
