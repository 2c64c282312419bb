/*
 * Exercises loading and saving playlists through the importer or exporter that a file's extension
 * or an explicit filter selects. Most tests write a small file into the temporary folder, load it,
 * and compare titles, classes and metadata or the exact error message. Others cover cutting a
 * playlist into hours and blocks, reading a slot from a file name, and turning unreadable lines
 * into error items. The last group bounds the work a load may cause: layouts of nested containers,
 * special files, and the number of entries, counted together with the files a playlist names.
 */
#include "TPlaylistTest.h"

#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/NativePlaylistImporters.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileLimits.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Playlist/TAggregatedPlaylistItem.h"
#include "Playlist/TLineBasedPlaylistImporter.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/PlaylistImporters.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

class PlaylistFiles : public TPlaylistTest {
protected:
  // Goes by the name alone, so tests may pass names such as "x.trd" for which no file was written.
  Ref<IPlaylistImporter> ImporterFor(const QString& iFilename) {
    return InterfaceCast<IPlaylistImporter>(CreatePlaylistImporterForFile(Instance(), iFilename));
  }
  static QStringList Titles(const Ref<IPlaylist>& iPlaylist) {
    QStringList titles;
    for (int i = 0; i < iPlaylist->GetCount(); ++i) titles.append(iPlaylist->GetItem(i)->GetTitle());
    return titles;
  }
};

TEST_F(PlaylistFiles, HandWrittenTRPLoadsSavesAsJSONAndLoadsBackEqual) {
  // The entries are chosen for their oddities: two share an ID, one has an empty ID and the rest
  // have none, one was stored while playing, and one uses the old MP3File element with a URL
  // instead of a Filename.
  const QString trp = WriteTempFile("day.TRP", R"(<?xml version="1.0"?>
<Playlist Title="Day" BaseTime="06:00:00">
  <PlaylistItem Class="Break" ID="{00000000-0000-0000-0000-000000000001}"><Title>Stop</Title></PlaylistItem>
  <PlaylistItem Class="Command" ID="{00000000-0000-0000-0000-000000000001}"><Title>Cmd</Title></PlaylistItem>
  <PlaylistItem Class="Dummy" ID="" State="Playing"><Title>Placeholder</Title><Duration>12.000</Duration></PlaylistItem>
  <PlaylistItem Class="Silence"><Title>Pause</Title><Duration>2.500</Duration></PlaylistItem>
  <PlaylistItem Class="File"><Title>Song</Title><Filename>/music/song.mp3</Filename><Duration>180.000</Duration>
    <Markers><Marker Type="CueIn" Position="1.500"/><Marker Type="FadeOut" Position="170.000"/></Markers>
    <Levels><Peak>-0.500</Peak><Loudness>-14.000</Loudness></Levels></PlaylistItem>
  <MP3File><Title>Old song</Title><URL>/music/old.mp3</URL></MP3File>
  <PlaylistItem Class="Error"><Title>Broken</Title></PlaylistItem>
  <PlaylistItem Class="CartwallPage"><Title>Page</Title><Filename>/pages/a.cwp</Filename></PlaylistItem>
  <PlaylistItem Class="EmbeddedPlaylist"><Title>Inner</Title></PlaylistItem>
</Playlist>)");
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  LoadPlaylistFromFile(Instance(), playlist, trp);
  // An assertion, since the checks below address entries by index and would read the wrong one, or
  // none, if an element were dropped.
  ASSERT_EQ(Titles(playlist), (QStringList{"Stop", "Cmd", "Placeholder", "Pause", "Song", "Old song",
                                           "Broken", "Page", "Inner"}));
  EXPECT_EQ(playlist->GetTitle(), "Day");
  // The file says State="Playing" for this entry, but a freshly loaded playlist has nothing
  // playing, so the stored state must not be taken over.
  EXPECT_EQ(playlist->GetMetadata(2)->GetState(), pisNormal);
  QStringList ids;
  for (int i = 0; i < playlist->GetCount(); ++i) ids.append(playlist->GetMetadata(i)->GetUniqueID());
  // removeDuplicates returns how many strings it removed, so 0 means that the IDs were all
  // different. The load therefore has to replace the repeated ID and make new ones for entries
  // whose ID is empty or absent.
  EXPECT_EQ(ids.removeDuplicates(), 0);
  EXPECT_FALSE(ids.contains(""));
  EXPECT_EQ(playlist->GetItem(5)->AsFile()->GetFilename(), "/music/old.mp3");
  EXPECT_DOUBLE_EQ(playlist->GetItem(4)->GetCuePosition(ptCueIn), 1.5);
  EXPECT_FLOAT_EQ(playlist->GetItem(4)->AsFile()->GetLevel(ltLoudness), -14);

  const QString trpj = TempPath("day.trpj");
  SavePlaylistToFile(Instance(), playlist, trpj);
  const Ref<IPlaylist> back = CreatePlaylistFromFile(Instance(), trpj);
  ASSERT_EQ(back->GetCount(), playlist->GetCount());
  for (int i = 0; i < back->GetCount(); ++i) {
    EXPECT_TRUE(back->GetItem(i)->Equals(playlist->GetItem(i))) << i;
    // Once unique, the IDs must survive the round trip unchanged; a load that always made new ones
    // would pass the uniqueness check above but fail here.
    EXPECT_EQ(back->GetMetadata(i)->GetUniqueID(), playlist->GetMetadata(i)->GetUniqueID());
    EXPECT_EQ(back->GetMetadata(i)->GetState(), playlist->GetMetadata(i)->GetState());
  }
  // The JSON importer's exporter writes JSON again.
  EXPECT_EQ(ImporterFor(trpj)->CreateExporter()->GetObjectClassID(), "TRPJ");
  // The desktop format can be read but not written, which its importer shows by returning a null
  // exporter.
  EXPECT_FALSE(ImporterFor("x.trd")->CreateExporter());
}

TEST_F(PlaylistFiles, UnknownElementsExtensionsAndFiltersFailClearly) {
  const QString bad = WriteTempFile("bad.trp", "<Playlist><Hologram/></Playlist>");
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  try {
    LoadPlaylistFromFile(Instance(), playlist, bad);
    // Reached just when the load did not throw. Without it the test would pass silently if the
    // unknown element were accepted.
    ADD_FAILURE();
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Unknown class: Hologram");
  }
  // The two rows fail on different lookups. With an empty filter the extension decides, and .xyz
  // is unknown. With a filter given, the filter decides, so even the valid extension .trp does not
  // rescue NOPE.
  for (const auto& [filename, filter, message] : std::vector<std::tuple<QString, QString, QString>>{
           {TempPath("a.xyz"), "", "Error saving playlist: Unknown file extension: .xyz"},
           {TempPath("a.trp"), "NOPE", "Error saving playlist: Unknown file filter: NOPE"}}) {
    try {
      SavePlaylistToFile(Instance(), playlist, filename, filter);
      ADD_FAILURE();
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), message);
    }
  }
  EXPECT_THROW(CreatePlaylistFromFile(Instance(), TempPath("list.xyz")), EMessage);
  // A filter picks the exporter whatever the extension says.
  SavePlaylistToFile(Instance(), playlist, TempPath("x.txt"), "TRPJ");
  QFile json(TempPath("x.txt"));
  ASSERT_TRUE(json.open(QIODevice::ReadOnly));
  // An opening brace is enough to tell JSON from the XML and line-based formats, and shows that
  // the .txt extension had no say.
  EXPECT_TRUE(json.readAll().trimmed().startsWith("{"));
}

TEST_F(PlaylistFiles, APlaylistsOwnLoadAndSaveGoThroughTheFormatOfTheExtension) {
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  playlist->Add(Dummy("One", 5));
  playlist->SaveToFile(TempPath("list.trpj"));
  QFile json(TempPath("list.trpj"));
  ASSERT_TRUE(json.open(QIODevice::ReadOnly));
  EXPECT_TRUE(json.readAll().trimmed().startsWith("{"));
  const Ref<IPlaylist> back = CreatePlaylist(Instance());
  back->LoadFromFile(TempPath("list.trpj"));
  EXPECT_EQ(Titles(back), QStringList{"One"});
  // The playlist still holds "One" here. A count of 1 afterwards shows that loading replaces the
  // content instead of appending to it.
  back->LoadFromFile(WriteTempFile("list.m3u", "#EXTM3U\n#EXTINF:10,Artist - Song\n/music/song.mp3\n"));
  ASSERT_EQ(back->GetCount(), 1);
  EXPECT_EQ(back->GetItem(0)->AsFile()->GetFilename(), "/music/song.mp3");
  EXPECT_THROW(playlist->SaveToFile(TempPath("list.xyz")), Exception);
  EXPECT_THROW(back->LoadFromFile(TempPath("list.xyz")), EMessage);
  // The refused load must leave the previous content in place, so the song from the M3U file is
  // still there.
  EXPECT_EQ(back->GetCount(), 1);
}

// Items of older versions' file classes load as file items in both stored forms, through a list and
// through the factory, and learn the name they were stored under.
TEST_F(PlaylistFiles, OlderFileClassesLoadAsFileItemsInBothForms) {
  // Covers both XML spellings of an old class: as the element's own name, with the file under URL,
  // and as the Class attribute of a PlaylistItem.
  const QString xml = WriteTempFile("old.trp", R"(<Playlist><MP3File><Title>A</Title><URL>/music/a.mp3</URL></MP3File>)"
                                               R"(<PlaylistItem Class="WAVFile"><Title>B</Title></PlaylistItem></Playlist>)");
  const QString json = WriteTempFile("old.trpj", R"({"Items":[{"Class":"MP3File","Title":"A","Filename":"/music/a.mp3"},)"
                                                 R"({"Class":"FLACFile","Title":"B"}]})");
  for (const QString& file : {xml, json}) {
    const Ref<IPlaylist> playlist = CreatePlaylistFromFile(Instance(), file);
    ASSERT_EQ(Titles(playlist), (QStringList{"A", "B"})) << file.toStdString();
    // The old names must not live on in the loaded items: whatever the file called them, the class
    // ID is now the common one, which is also what a later save would be based on.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(playlist->GetItem(i)->GetObjectClassID(), "File");
    EXPECT_EQ(playlist->GetItem(0)->AsFile()->GetFilename(), "/music/a.mp3");
  }
  EXPECT_EQ(CreatePlaylistItemFromXMLString(Instance(), "<MP3File><Title>C</Title></MP3File>")->GetObjectClassID(),
            "File");
  const Ref<IPersistentObject> stored = Instance()->GetFactory()->CreatePersistentObject();
  stored->SetString("Class", "OggFile");
  EXPECT_EQ(CreatePlaylistItemFromPersistentObject(Instance(), stored)->GetObjectClassID(), "File");
  // The same stored object is used again with its Class overwritten, so the class name is the one
  // thing that separates success from failure.
  stored->SetString("Class", "Hologram");
  try {
    CreatePlaylistItemFromPersistentObject(Instance(), stored);
    ADD_FAILURE();
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Invalid playlist item class: Hologram");
  }
  EXPECT_THROW(CreatePlaylistItemFromXMLString(Instance(), R"(<PlaylistItem Class="Hologram"/>)"), Exception);
}

TEST_F(PlaylistFiles, DesktopGivesTheFirstPlaybackControlsPlaylist) {
  const QString desktop = WriteTempFile("studio.trd", R"(<Trevalon>
    <PlaybackControl><Playlist Title="A"><PlaylistItem Class="Dummy"><Title>First</Title></PlaylistItem></Playlist></PlaybackControl>
    <PlaybackControl><Playlist Title="B"><PlaylistItem Class="Dummy"><Title>Second</Title></PlaylistItem></Playlist></PlaybackControl>
  </Trevalon>)");
  EXPECT_EQ(Titles(CreatePlaylistFromFile(Instance(), desktop)), QStringList{"First"});
  // The playback control is there but holds no playlist. That has to be reported as an error, not
  // returned as an empty playlist.
  const QString empty = WriteTempFile("empty.trt", "<Trevalon><PlaybackControl/></Trevalon>");
  try {
    CreatePlaylistFromFile(Instance(), empty);
    ADD_FAILURE();
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Cannot find playlist in desktop file.");
  }
}

TEST_F(PlaylistFiles, PackageSelectsHoursAndBlocksAndSkipsBlockTags) {
  // Hour 7 is split over two Playlist elements with hour 8 between them, so selecting an hour has
  // to gather matching elements from the whole file and cannot stop at the first. The Block
  // elements sit beside the items and must not become entries.
  const QString package = WriteTempFile("2019-03-15.trpx", R"(<Playlists>
    <Playlist Hour="7"><Block>1</Block><PlaylistItem Class="Dummy"><Title>7.1</Title></PlaylistItem></Playlist>
    <Playlist Hour="8"><Block>1</Block><PlaylistItem Class="Dummy"><Title>8.1</Title></PlaylistItem></Playlist>
    <Playlist Hour="7"><Block>2</Block><PlaylistItem Class="Dummy"><Title>7.2a</Title></PlaylistItem>
      <PlaylistItem Class="Dummy"><Title>7.2b</Title></PlaylistItem></Playlist>
  </Playlists>)");
  const Ref<IPlaylistImporter> importer = ImporterFor(package);
  EXPECT_EQ(Titles(importer->LoadPlaylistHour(package, 7, smAutomatic, {}, {}, {}, {})),
            (QStringList{"7.1", "7.2a", "7.2b"}));
  EXPECT_EQ(Titles(importer->LoadPlaylistBlock(package, 7, 2, smAutomatic, {}, smAutomatic, {}, {}, {}, {})),
            (QStringList{"7.2a", "7.2b"}));
  // An hour the package does not contain yields an empty playlist, not an exception and not null.
  EXPECT_EQ(importer->LoadPlaylistHour(package, 9, smAutomatic, {}, {}, {}, {})->GetCount(), 0);
  // Loading the whole package keeps the order of the document: 8.1 stays between 7.1 and 7.2a, and
  // nothing is sorted by hour.
  EXPECT_EQ(Titles(CreatePlaylistFromFile(Instance(), package)), (QStringList{"7.1", "8.1", "7.2a", "7.2b"}));
  // Formats that hold one playlist cannot pick hours themselves.
  EXPECT_THROW(ImporterFor("a.trp")->LoadPlaylistHour(TempPath("a.trp"), 1, smAutomatic, {}, {}, {}, {}),
               Exception);
}

TEST_F(PlaylistFiles, ExplicitSplitsCutHoursAndBlocks) {
  const QString trp = WriteTempFile("hours.trp", R"(<Playlist>
    <PlaylistItem Class="Dummy"><Title>News</Title></PlaylistItem>
    <PlaylistItem Class="Dummy"><Title>a</Title></PlaylistItem>
    <PlaylistItem Class="Dummy"><Title>News</Title></PlaylistItem>
    <PlaylistItem Class="Dummy"><Title>b</Title></PlaylistItem>
    <PlaylistItem Class="Dummy"><Title>Top News</Title></PlaylistItem>
  </Playlist>)");
  // Hours count from 0. With smExactTitle "News" cuts before entries 0 and 2, giving hour 0 =
  // News, a and hour 1 = News, b, Top News. With smTitle "Top News" matches too, so it is cut off
  // as hour 2, and hour 3 is empty.
  const Ref<IPlaylistImporter> importer = ImporterFor(trp);
  EXPECT_EQ(Titles(importer->LoadPlaylistHour(trp, 1, smExactTitle, "News", {}, {}, {})),
            (QStringList{"News", "b", "Top News"}));
  EXPECT_EQ(Titles(importer->LoadPlaylistHour(trp, 2, smTitle, "News", {}, {}, {})), QStringList{"Top News"});
  EXPECT_EQ(importer->LoadPlaylistHour(trp, 3, smTitle, "News", {}, {}, {})->GetCount(), 0);
  // With smNone nothing is cut, so hour 0 is the whole list of five.
  EXPECT_EQ(Titles(importer->LoadPlaylistHour(trp, 0, smNone, {}, {}, {}, {})).size(), 5);
  // Blocks count from 1, unlike hours. The hour split is off, so the title split runs over the
  // whole list: block 1 is News, a and block 2 is News, b.
  EXPECT_EQ(Titles(importer->LoadPlaylistBlock(trp, -1, 2, smNone, {}, smTitle, "News", {}, {}, {})),
            (QStringList{"News", "b"}));
  // The parts are copies: changing one leaves the next answer whole.
  importer->LoadPlaylistHour(trp, 0, smTitle, "News", {}, {}, {})->Clear();
  EXPECT_EQ(importer->LoadPlaylistHour(trp, 0, smTitle, "News", {}, {}, {})->GetCount(), 2);
  // A split needs a usable argument: an empty title and a duration that is not a number are both
  // refused, instead of returning the list uncut.
  EXPECT_THROW(importer->LoadPlaylistHour(trp, 0, smTitle, "", {}, {}, {}), Exception);
  EXPECT_THROW(importer->LoadPlaylistHour(trp, 0, smDuration, "x", {}, {}, {}), Exception);
}

TEST_F(PlaylistFiles, FileNamesTellSlots) {
  const Ref<IPlaylistImporter> importer = ImporterFor("a.trp");
  TDateTime slot = 0;
  int block = -1;
  // Three spellings of the same slot, 15 March 2019, 14 hours, block 2: a full year behind a
  // folder, a two-digit year, and digits run together. The extension plays no part, as the .trp
  // importer also reads the .csv and .txt names.
  for (const char* name : {"/x/2019-03-15-14-2.trp", "19-03-15-14-2.csv", "2019031514-2.txt"}) {
    EXPECT_TRUE(importer->FilenameToSlot(name, isBlock, slot, block)) << name;
    EXPECT_EQ(slot, EncodeDateTime(2019, 3, 15, 14));
    EXPECT_EQ(block, 2);
  }
  EXPECT_TRUE(importer->FilenameToSlot("2019-03-15.trp", isDay, slot, block));
  EXPECT_EQ(slot, EncodeDate(2019, 3, 15));
  // A day name carries no block, so the 2 left over from the loop has to be reset to 0.
  EXPECT_EQ(block, 0);
  // A marker value: the failing calls below must leave the slot untouched, which the last check
  // verifies by finding the 1 again.
  slot = 1;
  // The form has to match the kind asked for: a name that also carries an hour is not a day.
  EXPECT_FALSE(importer->FilenameToSlot("19-03-15-14", isDay, slot, block));
  EXPECT_FALSE(importer->FilenameToSlot("2019-03-15-14-x", isBlock, slot, block));
  // A name of the form that is no date is no slot either.
  EXPECT_FALSE(importer->FilenameToSlot("2019-13-45", isDay, slot, block));
  EXPECT_EQ(slot, 1);
}

namespace playlist_files_test {

// One dummy item per line; "?" is a line it cannot read, "db:<id>" names a library item.
class TLineImporter : public TLineBasedPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TLineImporter, TLineBasedPlaylistImporter>(
        "TLineImporter", {ClassIDAttribute("LINES"), SupportsExtensionAttribute("lines")});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TLineBasedPlaylistImporter::TLineBasedPlaylistImporter;

protected:
  void ImportLine(const QString& iLine, const Ref<IPlaylist>& iPlaylist, int, int, TFileImportTasks,
                  const Ref<IProgressIndicator>&) override {
    // Signals a line that cannot be parsed. The base class catches it and adds an error item in
    // its place, so the lines after it are still imported.
    if (iLine == "?") throw EInvalidLine();
    if (iLine.startsWith("db:")) {
      // For "db:17" this passes on "17". Without a library the call throws, so nothing is added
      // here and the base class supplies the error item.
      iPlaylist->Add(CreateDatabaseItem(iLine.mid(3), 2));
      return;
    }
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(Instance());
    item->SetTitle(iLine);
    iPlaylist->Add(item);
  }
};

}  // namespace playlist_files_test

TEST_F(PlaylistFiles, LineBasedImportTurnsBadLinesIntoErrorItems) {
  using playlist_files_test::TLineImporter;
  // Not UTF-8: the legacy code page.
  const QString file = WriteTempFile("a.lines", "Caf\xE9\r\n?\nEnd\n");
  const Ref<IPlaylist> playlist = MakeRef<TLineImporter>(Instance())->LoadPlaylist(file, {}, {}, nullptr);
  ASSERT_EQ(Titles(playlist).size(), 3);
  EXPECT_EQ(playlist->GetItem(0)->GetTitle(), QString::fromUtf8("Café"));
  EXPECT_TRUE(Supports<IErrorPlaylistItem>(playlist->GetItem(1)));
  EXPECT_TRUE(playlist->GetItem(1)->GetComment().contains("\rLine 1\r?"))
      << playlist->GetItem(1)->GetComment().toStdString();
  EXPECT_EQ(playlist->GetItem(2)->GetTitle(), "End");
  // The UTF-8 byte order mark must be stripped, or the first line would not equal "x". The last
  // line counts even without a line break after it.
  EXPECT_EQ(TLineBasedPlaylistImporter::ReadLines(WriteTempFile("b.lines", "\xEF\xBB\xBFx\ny"), lfeDetect),
            (QStringList{"x", "y"}));
}

// Until the database model exists no import finds a library: a line naming a library item becomes
// an error item saying so, and a warning, and the import goes on.
TEST_F(PlaylistFiles, LibraryLinesSayThereIsNoActiveDatabase) {
  using playlist_files_test::TLineImporter;
  const Ref<TLineImporter> importer = MakeRef<TLineImporter>(Instance());
  const Ref<IPlaylist> playlist = importer->LoadPlaylist(WriteTempFile("c.lines", "db:17\nEnd\n"), {}, {}, nullptr);
  ASSERT_EQ(Titles(playlist).size(), 2);
  EXPECT_TRUE(Supports<IErrorPlaylistItem>(playlist->GetItem(0)));
  EXPECT_EQ(playlist->GetItem(0)->GetTitle(), "No active database connection found.");
  EXPECT_TRUE(playlist->GetItem(0)->GetComment().contains("\rLine 0\rdb:17"));
  // The warning is kept on the importer, which is why this test holds on to it instead of using a
  // temporary.
  EXPECT_EQ(importer->GetWarnings()->GetText().trimmed(), "No active database connection found.");
  EXPECT_EQ(playlist->GetItem(1)->GetTitle(), "End");
}

// 126 containers, each holding an item and the next container: loading them lays out each
// container's content a bounded number of times, not once for every change below it (which kept
// a queue busy for minutes). What is counted is the layouts, not the time they took. Each kind
// nests in its own kind; hook containers too, whose hooks are copies of the containers inside.
TEST_F(PlaylistFiles, DeeplyNestedContainersAreLaidOutAFewTimesEach) {
  constexpr int kDepth = 126;
  for (const char* kind : {"Container", "RegionContainer", "HookContainer"}) {
    SCOPED_TRACE(kind);
    const QString name = QString::fromLatin1(kind);
    // A region container keeps its content per region, so region 1 stands for it here; the other
    // two kinds have a single playlist.
    const auto contentOf = [&name](const Ref<IPlaylistItem>& iContainer) {
      return name == "RegionContainer" ? InterfaceCast<IRegionContainerPlaylistItem>(iContainer)->GetContent(1)
                                       : InterfaceCast<IContainerPlaylistItem>(iContainer)->GetPlaylist();
    };
    // Built from the inside out, so that the building itself stays short.
    Ref<IPlaylistItem> inner = Cueable(QStringLiteral("Innermost"), 1);
    const Ref<IPlaylist> outer = CreatePlaylist(Instance());
    // The first round wraps Innermost together with Item 126, and the last one makes the outermost
    // container with Item 1. Each container is filled before it is put into the next, so no change
    // has to travel up through the levels.
    for (int i = kDepth - 1; i >= 0; --i) {
      const Ref<IPlaylistItem> container = CreatePlaylistItem(Instance(), name);
      contentOf(container)->Add(Cueable(QStringLiteral("Item %1").arg(i + 1), 1));
      contentOf(container)->Add(inner);
      inner = container;
    }
    outer->Add(Cueable(QStringLiteral("Item 0"), 1));
    outer->Add(inner);
    const QString trp = TempPath(name + ".trp");
    SavePlaylistToFile(Instance(), outer, trp);
    // Layouts may still be queued from building the list. They have to finish before the counter
    // is read, or they would be charged to the load.
    ASSERT_TRUE(WaitUntilMessagesIdle());

    // The counter is static and keeps running across kinds and tests, so just the difference is
    // meaningful.
    const std::int64_t before = TAggregatedPlaylistItem::FlatteningCount();
    const Ref<IPlaylist> loaded = CreatePlaylistFromFile(Instance(), trp);
    ASSERT_TRUE(WaitUntilMessagesIdle());
    const std::int64_t layouts = TAggregatedPlaylistItem::FlatteningCount() - before;
    // The bound grows with the depth: 4 * 126 = 504. If each container were laid out again for
    // every container below it, the count would be about 126 * 125 / 2 = 7875, so the margin of
    // four cannot hide that.
    EXPECT_LE(layouts, 4 * kDepth);
    ASSERT_EQ(loaded->GetCount(), 2);
    // Guards against passing by doing too little: the nested content must have been laid out far
    // enough to give the same duration as the list that was saved.
    EXPECT_DOUBLE_EQ(loaded->GetItem(1)->GetDuration(), outer->GetItem(1)->GetDuration());
  }
}

// Input that once made loading hang: a FIFO given as a playlist (open() waited for a writer) or
// named in one, and a CSV line with a NUL byte (its fields were split for ever). Each ends at once
// with a clear error or a result.
TEST_F(PlaylistFiles, SpecialFilesAndNULBytesEndTheLoadAtOnce) {
  for (const char* name : {"fifo.trp", "fifo.trpj", "fifo.m3u", "fifo.csv"}) {
    const QString fifo = TempPath(name);
    // Nothing ever opens these FIFOs for writing, so a plain blocking open for reading would never
    // return. The four extensions lead to different importers, and each must check the file's type
    // first.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    try {
      CreatePlaylistFromFile(Instance(), fifo);
      ADD_FAILURE() << name << " was read";
    } catch (const Exception& error) {
      EXPECT_TRUE(error.Message().contains(fifo + " is not a regular file")) << error.Message().toStdString();
    }
  }
  const QString song = TempPath("song.mp3");
  // Here the FIFO is an entry, not the playlist itself. The load must still finish, and the entry
  // becomes an ordinary file item.
  ASSERT_EQ(::mkfifo(QFile::encodeName(song).constData(), 0600), 0);
  const Ref<IPlaylist> named = CreatePlaylistFromFile(Instance(), WriteTempFile("names.m3u", song.toUtf8() + "\n"));
  ASSERT_EQ(named->GetCount(), 1);
  EXPECT_EQ(named->GetItem(0)->GetObjectClassID(), "File");

  // The length is given because a QByteArray made from the literal alone would end at the NUL. The
  // 12 bytes are five for 00:00, three commas, a, NUL, b and the line break.
  const Ref<IPlaylist> csv = CreatePlaylistFromFile(Instance(), WriteTempFile("nul.csv", QByteArray("00:00,,,a\0b\n", 12)));
  ASSERT_EQ(csv->GetCount(), 1);
  // The NUL stays part of the name, and the relative name is resolved against the folder of the
  // playlist.
  EXPECT_EQ(csv->GetItem(0)->AsFile()->GetFilename(), TempPath(QString("a") + QChar(0) + "b"));
}

// A playlist file with more entries than any real one (here one more than the limit) is refused
// before a single item is made: a million items once took gigabytes and minutes.
TEST_F(PlaylistFiles, FilesBeyondTheEntryLimitAreRefusedBeforeLoading) {
  const int count = kMaxPlaylistFileEntries + 1;
  QByteArray trp = "<?xml version=\"1.0\"?><Playlist>";
  QByteArray trpj = "{\"Items\":[";
  QByteArray m3u;
  QByteArray csv;
  for (int i = 0; i < count; ++i) {
    trp += "<PlaylistItem Class=\"Dummy\"/>";
    // The first entry goes without a leading comma, since JSON allows no empty element. A syntax
    // error would make the load fail for the wrong reason.
    trpj += i == 0 ? "{\"Class\":\"Dummy\"}" : ",{\"Class\":\"Dummy\"}";
    m3u += "#Trevalon DUMMY 1 x\n";
    csv += "06:00,,,a.wav\n";
  }
  trp += "</Playlist>";
  trpj += "]}";
  const std::pair<QString, QByteArray> files[] = {
      {"big.trp", trp}, {"big.trpj", trpj}, {"big.m3u", m3u}, {"big.csv", csv}};
  for (const auto& [name, content] : files) {
    const QString path = WriteTempFile(name, content);
    try {
      CreatePlaylistFromFile(Instance(), path);
      ADD_FAILURE() << name.toStdString() << " was loaded";
    } catch (const Exception& error) {
      // Comparing the text matters, because a malformed file would also throw. The limit is taken
      // from the constant, so the test follows if it changes.
      EXPECT_TRUE(error.Message().contains(
          QStringLiteral("Playlist %1 holds more than %2 entries; it is not loaded").arg(path).arg(kMaxPlaylistFileEntries)))
          << error.Message().toStdString();
    }
  }
}

// The files a playlist names (an M3U include, a line that makes an embedded playlist) count with
// it: each within the limit, a file naming another many times over brought any number of entries.
// Here the outer file is just below the limit and the one it names first brings the rest.
TEST_F(PlaylistFiles, FilesNamedByAPlaylistCountWithItAgainstTheEntryLimit) {
  QByteArray small;
  for (int i = 0; i < 20; ++i) small += "#Trevalon DUMMY 1 x\n";
  // Written to the same temporary folder as the outer files, which name it without a path.
  WriteTempFile("small.m3u", small);
  // The outer entries alone stay 10 below the limit. The 20 from small.m3u bring the total to at
  // least 10 above it, so neither file would be refused by itself.
  const int outerEntries = kMaxPlaylistFileEntries - 10;
  QByteArray dummies;
  QByteArray csvLines;
  for (int i = 0; i < outerEntries; ++i) {
    dummies += "#Trevalon DUMMY 1 x\n";
    csvLines += "06:00,,,a.wav\n";
  }
  // Three ways to name the other file: an include directive, a plain M3U line and a CSV line. All
  // must feed the same count.
  const std::pair<QString, QByteArray> files[] = {{"include.m3u", "#Trevalon INCLUDE small.m3u\n" + dummies},
                                                  {"embedded.m3u", "small.m3u\n" + dummies},
                                                  {"embedded.csv", "06:00,,,small.m3u\n" + csvLines}};
  for (const auto& [name, content] : files) {
    const QString path = WriteTempFile(name, content);
    try {
      const Ref<IPlaylist> loaded = CreatePlaylistFromFile(Instance(), path);
      ADD_FAILURE() << name.toStdString() << " was loaded with " << loaded->GetCount() << " entries";
    } catch (const Exception& error) {
      // The error names the outer file that was asked for, not small.m3u, although that one brings
      // the extra entries.
      EXPECT_TRUE(error.Message().contains(
          QStringLiteral("Playlist %1 holds more than %2 entries; it is not loaded").arg(path).arg(kMaxPlaylistFileEntries)))
          << name.toStdString() << ": " << error.Message().toStdString();
    }
  }
}

// A file read again inside its own load (a block cut from an hour of a package, each reading and
// counting the whole package) counts once: more than half the limit is no reason to refuse it.
// The hour asked for is empty, so that no entry needs making.
TEST_F(PlaylistFiles, AFileReadAgainInsideItsOwnLoadCountsOnce) {
  QByteArray package = "<Playlists><Playlist Hour=\"7\"><Block>1</Block>";
  // The loop adds one entry more than half the limit. With a limit of 100 that would be 51:
  // allowed once, but 102 and refused if the second reading were added to the first.
  for (int i = 0; i <= kMaxPlaylistFileEntries / 2; ++i) package += "<PlaylistItem Class=\"Dummy\"/>";
  package += "</Playlist></Playlists>";
  const QString path = WriteTempFile("2019-03-15.trpx", package);
  // Asks for hour 8 while the package has just hour 7. The file is still read and counted in full,
  // and the result is an empty playlist instead of an error.
  EXPECT_EQ(ImporterFor(path)->LoadPlaylistBlock(path, 8, 1, smAutomatic, {}, smNone, {}, {}, {}, {})->GetCount(), 0);
}
