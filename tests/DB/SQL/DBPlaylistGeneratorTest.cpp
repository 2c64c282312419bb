/*
 * Tests the playlist generator against a real SQLite library in a temporary folder. A test first
 * fills the library, then stores hour and music templates through the fixture's helpers and passes
 * their IDs to a generator with a fixed seed, which returns a playlist whose titles, types and
 * timings are compared. Some tests skip the whole hour and call a single step, such as a folder
 * pick or the insertion of transitions. The connection records requests and item loads, which
 * shows what the generator reads. Since a generator keeps what it has read, the library has to be
 * complete before the generator's first use.
 */
#include "DB/TDBTest.h"
#include "DB/SQL/TRecordingLiteConnection.h"

#include "DB/IDBMusicTemplate.h"
#include "DB/IDBTemplate.h"
#include "DB/IDBTemplateItemKinds.h"
#include "DB/IDBTransitionTemplate.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "DB/TDBGeneratorPlaceholders.h"
#include "DB/TDBMusicBlockConfigItem.h"
#include "DB/TDBMusicTemplate.h"
#include "DB/TDBPlaylistGenerator.h"
#include "DB/TDBTemplate.h"
#include "DB/TDBTransitionRule.h"
#include "DB/TDBTransitionTemplate.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistImportSettings.h"
#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TErrorPlaylistItem.h"
#include "Classes/Base/MD5.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IFactory.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"
#include "modules/Scripting/GUI/TScriptingModule.h"
#include "support/GeneratorLibrary.h"
#include "support/TestFolders.h"
#include "support/TestLocale.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <functional>

#include <gtest/gtest.h>

namespace {

// 2024-01-15 (a Monday) 00:00.
constexpr TDateTime kMonday = 45306;

// Gives each test its own instance, library file and connection. The library starts with the
// schema alone: BuildLibrary adds the folders and songs, and has to run before a test uses
// fLibrary.
class DBPlaylistGenerator : public TDBTest {
protected:
  void SetUp() override { SetUpWith({}); }
  // Takes further modules, so that a derived fixture can add to the instance without repeating the
  // library's setup. The order matters: the instance exists before the connection made with it,
  // and the schema's ID is known before the connection is opened with it.
  void SetUpWith(std::vector<const TInstanceObjectClass*> iMoreModules) {
    TInstanceTest::SetUp();
    std::vector<const TInstanceObjectClass*> modules{&TCoreModule::ClassInfo(), &TDBLiteModule::ClassInfo()};
    modules.insert(modules.end(), iMoreModules.begin(), iMoreModules.end());
    CreateInstance(modules)->Initialize();
    const QString file = TempPath(QStringLiteral("library.trdb"));
    const QString id = CreateDBSchema(*TDBConnectionLite::CreateConnection(file, {}, {}), QStringLiteral("sqlite"));
    fConnection = MakeRef<TRecordingLiteConnection>(Instance());
    fConnection->SetFilename(file);
    fConnection->SetDatabaseID(id);
    // With SQLite's synchronous mode off, writes do not wait for the disk. A crash could then
    // damage the file, which does not matter for a library that lives for one test.
    fConnection->SetSynchronousMode(QStringLiteral("OFF"));
    fConnection->SetActiveSync();
    // A fatal failure during the setup makes googletest skip the test's body, so no test goes on
    // with an unconnected library.
    ASSERT_EQ(fConnection->GetState(), dsConnected) << fConnection->GetErrorMessage().toStdString();
  }
  // Closes the connection and drops the reference before the base class tears down, so that the
  // fixture does not hold it beyond that point.
  void TearDown() override {
    fConnection->SetActive(false);
    fConnection = {};
    TDBTest::TearDown();
  }

  // Fills the library and then empties both recordings, so that a test counts only what happens
  // after the build and not the requests that made the songs.
  void BuildLibrary(int iItemsPerFolder) {
    fLibrary = TGeneratorLibrary::Build(Instance(), fConnection, iItemsPerFolder);
    fConnection->Requests.clear();
    fConnection->ItemLoads.clear();
  }
  Ref<IDBTemplateItem> Position(const QString& iClassID) {
    return Supports<IDBTemplateItem>(Instance()->GetFactory()->CreateObjectByClassID(IDBTemplateItem::IID, iClassID));
  }
  // The folder goes through the interface for random positions, so iClassID has to name a kind
  // that supports it; the tests use "Random" and "RandomFill". The item is returned under its
  // general interface, through which duration, opener and restrictions are set.
  Ref<IDBTemplateItem> RandomPosition(const QString& iClassID, const QString& iFolder) {
    const Ref<IDBTemplateItem> result = Position(iClassID);
    Supports<IBaseRandomDBTemplateItem>(result)->SetFolder(iFolder);
    return result;
  }
  // Stores an hour template with the positions in the given order and returns its ID, which is
  // what GenerateSinglePlaylist takes as its first argument. Options and script are left empty by
  // tests that do not need them.
  QString StoreHour(const std::vector<Ref<IDBTemplateItem>>& iPositions, TDBTemplateOptions iOptions = {},
                    const QString& iScript = {}) {
    const Ref<IDBTemplate> hour = MakeRef<TDBTemplate>(Instance());
    hour->SetName(QStringLiteral("Hour"));
    hour->SetOptions(iOptions);
    hour->SetPostprocessingScript(iScript);
    for (const Ref<IDBTemplateItem>& position : iPositions) hour->Add(position);
    return StoreTemplate(fConnection, QStringLiteral("hour"), hour);
  }
  // A dummy position of that length and timing, at iFixTime from the top of the hour.
  Ref<IDBTemplateItem> DummyPosition(const QString& iTitle, TTimeValue iDuration, TTiming iTiming = timNormal,
                                     TDateTime iFixTime = 0) {
    const Ref<IDBTemplateItem> result = Position(QStringLiteral("Dummy"));
    Supports<IBaseDummyDBTemplateItem>(result)->SetItemTitle(iTitle);
    result->SetDuration(iDuration);
    result->SetTiming(iTiming);
    result->SetFixTime(iFixTime);
    return result;
  }
  // A music template whose block 1 has a specific-item entry per ID, in that mode, with the opener
  // of iOpeners for an ID.
  QString StoreMusic(TDBMusicBlockMode iMode, const QStringList& iItems, const QHash<QString, QString>& iOpeners = {}) {
    const Ref<IDBMusicTemplate> music = MakeRef<TDBMusicTemplate>(Instance());
    music->SetName(QStringLiteral("Music"));
    const Ref<IDBMusicBlockConfig> block = music->GetBlockConfig(1);
    block->SetMode(iMode);
    for (const QString& id : iItems) {
      const Ref<IDBMusicBlockConfigItem> entry = MakeRef<TDBMusicBlockConfigItem>(Instance());
      entry->SetMode(imSpecificItem);
      entry->SetItem(id);
      // QHash::value gives an empty string for a song that has no entry, so such a song is stored
      // with an empty opener ID.
      entry->SetOpener(iOpeners.value(id));
      block->Add(entry);
    }
    return StoreTemplate(fConnection, QStringLiteral("music"), music);
  }
  // The fixed seed makes the random picks repeat from run to run; a test that needs other picks
  // sets its own seed afterwards. A test that reads the log lets the generator go out of scope
  // first. Without iLog the log's path is empty.
  std::unique_ptr<TDBPlaylistGenerator> Generator(TDateTime iReference, const QString& iLog = {}) {
    auto result = std::make_unique<TDBPlaylistGenerator>(Instance(), fConnection, iReference, iLog);
    result->RandomNumbers().SetFixedSeed(88);
    return result;
  }
  // The titles in playing order. Error items are included with their message as the title, so one
  // list comparison covers songs and failures alike.
  static QStringList Titles(const Ref<IPlaylist>& iPlaylist) {
    QStringList result;
    for (int i = 0; i < iPlaylist->GetCount(); ++i) result.append(iPlaylist->GetItem(i)->GetTitle());
    return result;
  }

  Ref<TRecordingLiteConnection> fConnection;
  TGeneratorLibrary fLibrary;
};

// A day of hours: every fill ends at the top of the hour, no placeholder or marker is left, no
// song comes back within its separation, and songs allowed only in the morning stay there.
TEST_F(DBPlaylistGenerator, ADayOfHoursKeepsSeparationsAndEndsEveryFillAtTheTopOfTheHour) {
  BuildLibrary(200);
  const Ref<IDBTemplateItem> fill = RandomPosition(QStringLiteral("RandomFill"), fLibrary.FolderB);
  // An infinite fill has no length of its own to reach and runs to the top of the hour, unlike the
  // fills in other tests that are given a duration.
  fill->SetInfinite(true);
  const QString hour = StoreHour({RandomPosition(QStringLiteral("Random"), fLibrary.FolderA),
                                  RandomPosition(QStringLiteral("Random"), fLibrary.FolderB), fill});
  // One generator makes all 24 hours and the test saves none of them, so the separation between
  // hours depends on the generator knowing its own earlier picks.
  const auto generator = Generator(kMonday);
  QSet<QString> morningOnly;
  // Songs 9, 19 and so on up to 199 in both folders, 2 * 20 = 40 songs, are the ones the test
  // library limits to the morning.
  for (int number = 9; number < 200; number += 10) {
    morningOnly.insert(fLibrary.SongsA[number]);
    morningOnly.insert(fLibrary.SongsB[number]);
  }
  std::vector<QSet<QString>> hours;
  for (int h = 0; h < 24; ++h) {
    Ref<IStrings> warnings;
    const Ref<IPlaylist> playlist = generator->GenerateSinglePlaylist(hour, {}, {}, kMonday + h * kOneHour, 3600, warnings);
    EXPECT_EQ(warnings->GetCount(), 0);
    // The fill must reach 3600 seconds, and its last song may run over. The upper bound allows an
    // overrun of less than 270 seconds, which a fill that took one song too many would be likely
    // to exceed.
    EXPECT_GE(playlist->GetEffectiveDuration(), 3600) << h;
    EXPECT_LT(playlist->GetEffectiveDuration(), 3600 + 270) << h;
    QSet<QString> songs;
    for (int i = 0; i < playlist->GetCount(); ++i) {
      const Ref<IPlaylistItem> item = playlist->GetItem(i);
      ASSERT_EQ(item->GetItemType(), pitMusic) << h << " " << item->GetTitle().toStdString();
      EXPECT_FALSE(Supports<IHandleLaterPlaylistItem>(item));
      const QString id = item->GetDatabaseID();
      EXPECT_FALSE(songs.contains(id)) << "hour " << h << " twice " << id.toStdString();
      // Looks back at the two hours before this one: for hour 5 the vector holds 5 sets, so sets 3
      // and 4 are checked. For hours 0 and 1 the start is 0, which also keeps the unsigned
      // subtraction from wrapping round.
      for (std::size_t before = hours.size() >= 2 ? hours.size() - 2 : 0; before < hours.size(); ++before)
        EXPECT_FALSE(hours[before].contains(id)) << "hour " << h << " repeats " << id.toStdString();
      if (morningOnly.contains(id)) {
        EXPECT_LT(h, 12) << id.toStdString();
      }
      songs.insert(id);
    }
    hours.push_back(songs);
  }
}

// What a position that cannot be filled leaves in the hour: an error item at its place.
TEST_F(DBPlaylistGenerator, FailingPositionsBecomeErrorItems) {
  BuildLibrary(20);
  const auto subPlaylist = [&] {
    const Ref<IDBTemplateItem> result = Position(QStringLiteral("NextFromSubPlaylist"));
    Supports<ISubPlaylistDBTemplateItem>(result)->SetSubPlaylist(0);
    return result;
  };
  // Songs without length never reach a fill's target.
  const QString silent = fConnection->CreateFolder(QStringLiteral("Silent"), QString());
  const Ref<IPlaylistItem> emptySong = CreateDummyPlaylistItem(Instance());
  emptySong->SetItemType(pitMusic);
  emptySong->SetDuration(0);
  fConnection->SavePlaylistItemEx(emptySong, TDBSaveOptions{soAddItem, soForceFolder}, silent);
  const auto longFill = [&] {
    const Ref<IDBTemplateItem> result = RandomPosition(QStringLiteral("RandomFill"), silent);
    result->SetDuration(60);
    return result;
  };
  // A position switched off for the hour is not a failure: it leaves neither a song nor an error
  // item. The grid's first index is the day with Monday as 0, the second the hour, and the cases
  // below generate Monday 10:00.
  const auto restricted = [&] {
    const Ref<IDBTemplateItem> result = RandomPosition(QStringLiteral("Random"), fLibrary.FolderA);
    THourGrid grid = TextToHourGrid({}, true);
    grid[0][10] = false;  // Monday 10:00
    result->SetHourRestrictions(HourGridToText(grid, true));
    return result;
  };
  // The ID "0" stands for no opener. The song comes alone, and no error item reports an opener
  // that could not be found.
  const auto withOpenerZero = [&] {
    const Ref<IDBTemplateItem> result = RandomPosition(QStringLiteral("Random"), fLibrary.FolderA);
    result->SetOpener(QStringLiteral("0"));
    return result;
  };
  struct TCase {
    const char* Name;
    // A function rather than a finished item, so a position is made only when its case runs, and
    // the table can hold lambdas and the named helpers side by side.
    std::function<Ref<IDBTemplateItem>()> Make;
    QStringList Errors;  // the error items' titles, in order
    int Songs;
  };
  const TCase cases[] = {
      {"music without template", [&] { return Position(QStringLiteral("MusicOneSong")); },
       {"No music template was specified"}, 0},
      {"empty sub-playlist", subPlaylist, {"Sub-playlist 0 is empty."}, 0},
      {"unknown folder", [&] { return RandomPosition(QStringLiteral("Random"), QStringLiteral("999")); },
       {"Folder \"\" (999) is empty."}, 0},
      {"stored as Unsorted", [&] { return RandomPosition(QStringLiteral("Random"), QStringLiteral("Unsorted")); },
       {"Folder \"Unsorted\" (unsorted) is empty."}, 0},
      {"endless fill", longFill, {"Fill limit reached, giving up"}, 240},
      {"not at this hour", restricted, {}, 0},
      {"opener 0", withOpenerZero, {}, 1},
  };
  for (const TCase& errorCase : cases) {
    const QString hour = StoreHour({errorCase.Make()});
    Ref<IStrings> warnings;
    const Ref<IPlaylist> playlist =
        Generator(kMonday)->GenerateSinglePlaylist(hour, {}, {}, kMonday + 10 * kOneHour, 3600, warnings);
    QStringList errors;
    int songs = 0;
    for (int i = 0; i < playlist->GetCount(); ++i) {
      const Ref<IPlaylistItem> item = playlist->GetItem(i);
      if (Supports<IErrorPlaylistItem>(item))
        errors.append(item->GetTitle());
      else
        EXPECT_EQ(item->GetItemType(), pitMusic) << errorCase.Name;
      songs += item->GetItemType() == pitMusic ? 1 : 0;
    }
    EXPECT_EQ(errors, errorCase.Errors) << errorCase.Name;
    EXPECT_EQ(songs, errorCase.Songs) << errorCase.Name;
    if (!errors.isEmpty()) {
      // The error item comes last in the hour. This matters for the endless fill, where 240 songs
      // have to stand before it.
      EXPECT_TRUE(Supports<IErrorPlaylistItem>(playlist->GetItem(playlist->GetCount() - 1))) << errorCase.Name;
    }
  }
}

// Folders, their items and last uses are read once per generator: one "/items" request per folder
// and recursive flag however many hours and positions use them, and one load per library item.
TEST_F(DBPlaylistGenerator, ReadsEachFolderOncePerFlagAndEachItemOnce) {
  BuildLibrary(20);
  // The same folder as the plain positions, but with the recursive flag. The flag is part of what
  // identifies a reading, so this costs a second request for folder A.
  const Ref<IDBTemplateItem> recursive = RandomPosition(QStringLiteral("Random"), fLibrary.FolderA);
  Supports<IBaseRandomDBTemplateItem>(recursive)->SetRecursive(true);
  const auto specific = [&] {
    const Ref<IDBTemplateItem> result = Position(QStringLiteral("Specific"));
    Supports<ISpecificDBTemplateItem>(result)->SetItem(fLibrary.SongsB[3]);
    return result;
  };
  const QString hour = StoreHour({RandomPosition(QStringLiteral("Random"), fLibrary.FolderA), recursive,
                                  RandomPosition(QStringLiteral("Random"), fLibrary.FolderA), specific(), specific(),
                                  RandomPosition(QStringLiteral("Random"), fLibrary.FolderB)});
  const auto generator = Generator(kMonday);
  // Three hours with six positions make 18 positions in all, yet the expected list below has only
  // three folder requests.
  for (int h = 0; h < 3; ++h) {
    Ref<IStrings> warnings;
    generator->GenerateSinglePlaylist(hour, {}, {}, kMonday + h * kOneHour, 3600, warnings);
  }
  QStringList itemRequests;
  for (const QString& request : fConnection->Requests)
    if (request.startsWith(QStringLiteral("GET /items "))) itemRequests.append(request.section(u' ', 2).section(u',', 0, 0));
  EXPECT_EQ(itemRequests, (QStringList{"artists", "titles", "folder=" + fLibrary.FolderA, "folder=" + fLibrary.FolderA,
                                       "folder=" + fLibrary.FolderB}));
  // The specific item is used twice an hour, so six times in all, and is loaded once. The random
  // picks from the folders add nothing to this recording.
  EXPECT_EQ(fConnection->ItemLoads, QStringList{fLibrary.SongsB[3]});
}

// A folder of songs never played: the search stops at the pick index, so the first song of the
// folder's order comes half of the time and the second a quarter. In a folder of two the index
// looks at three bits, and what a higher bit would have given goes to the first song.
TEST_F(DBPlaylistGenerator, PicksPreferTheFirstCandidates) {
  BuildLibrary(20);
  const QString pair = fConnection->CreateFolder(QStringLiteral("Pair"), QString());
  // The songs belong to folder B as well; the new folder only holds two of them, so that it has
  // exactly two candidates.
  for (const QString& id : fLibrary.SongsB.mid(0, 2)) fConnection->AddItemToFolder(id, pair);
  struct TCase {
    QString Folder;
    double First;
    double Second;
  };
  // For the pair the shares add up to 5/8 + 3/8 = 1, as there is no third song. In folder A the
  // remaining quarter is spread over the later songs.
  const TCase cases[] = {{fLibrary.FolderA, 0.5, 0.25}, {pair, 5 / 8.0, 3 / 8.0}};
  for (const TCase& pickCase : cases) {
    const auto generator = Generator(kMonday);
    generator->RandomNumbers().SeedForHour(kMonday);
    QHash<QString, int> counts;
    constexpr int kPicks = 10000;
    for (int i = 0; i < kPicks; ++i) {
      Ref<IPlaylistItem> item, opener, closer;
      ASSERT_TRUE(generator->PickFromFolder(pickCase.Folder, false, pitUnknown, {}, kMonday, item, opener, closer));
      ++counts[item->GetDatabaseID()];
    }
    QList<int> frequencies = counts.values();
    // Sorting by frequency spares the test from knowing which song the folder's order puts first:
    // the most frequent one is compared with the first share, the next with the second.
    std::sort(frequencies.begin(), frequencies.end(), std::greater<int>());
    ASSERT_GE(frequencies.size(), 2);
    // With 10000 picks the standard deviation of a share is at most 0.005, so the tolerance of
    // 0.02 is four times that. It is also narrow enough to tell 0.5 from 5/8.
    EXPECT_NEAR(frequencies[0] / double(kPicks), pickCase.First, 0.02) << pickCase.Folder.toStdString();
    EXPECT_NEAR(frequencies[1] / double(kPicks), pickCase.Second, 0.02) << pickCase.Folder.toStdString();
  }
}

// What a folder pick lets through: the wanted item type, the item's hours and its dates (from
// NotBefore on, until before NotAfter; none of them without a slot), and the attribute conditions
// ("!" negates, "~" asks for a part of the value, an empty value for none at all). A recursive pick
// takes the subfolders listed after the folder, up to the next folder at its own depth.
TEST_F(DBPlaylistGenerator, FolderPicksFilterByTypeRestrictionsAndAttributes) {
  BuildLibrary(1);
  const TDateTime ten = kMonday + 10 * kOneHour;
  const QString folder = fConnection->CreateFolder(QStringLiteral("Filters"), QString());
  const Ref<IPlaylistItem> song = CreateDummyPlaylistItem(Instance());
  song->SetItemType(pitMusic);
  song->SetTitle(QStringLiteral("Filtered"));
  song->GetAttributes()->Add(QStringLiteral("Mood=calm rain"));
  const QString id =
      fConnection->SavePlaylistItemEx(song, TDBSaveOptions{soAddItem, soForceFolder}, folder)->GetDatabaseID();
  // The hours and dates are chosen so that each case fails for one reason. The dates run from
  // 10:00 to 12:00 and the grid forbids only 11:00. So 9:00 fails by NotBefore alone, 12:00 by
  // NotAfter alone, and 11:00, which lies within the dates, by the grid alone.
  THourGrid grid = TextToHourGrid({}, true);
  grid[0][11] = false;  // Monday 11:00
  const Ref<IPersistentObject> restriction = CreatePersistentObject();
  restriction->SetString(QStringLiteral("Hours"), HourGridToText(grid, true));
  restriction->SetString(QStringLiteral("NotBefore"), DateTimeToISO(ten, true));
  restriction->SetString(QStringLiteral("NotAfter"), DateTimeToISO(ten + 2 * kOneHour, true));
  fConnection->ProcessRequest(QStringLiteral("PUT"), QStringLiteral("/items/%1/restrictions").arg(id), {}, restriction, {});

  const QString parent = fConnection->CreateFolder(QStringLiteral("P"), QString());
  const QString child = fConnection->CreateFolder(QStringLiteral("P1"), parent);
  // The folder Q stands beside P and holds another song. A recursive pick from P that ran on past
  // its subfolders could return that song instead of the expected one.
  const QString sibling = fConnection->CreateFolder(QStringLiteral("Q"), QString());
  fConnection->AddItemToFolder(fLibrary.SongsA[0], child);
  fConnection->AddItemToFolder(fLibrary.SongsB[0], sibling);

  const QString none = QStringLiteral("Did not find any item that matches all filters.");
  struct TCase {
    const char* Name;
    QString Folder;
    bool Recursive;
    TDateTime Slot;
    TPlaylistItemType Type;
    QStringList Conditions;
    QString Expected;  // the title picked, or the error item's
  };
  // Without "~" the whole value has to match, so "calm" does not match "calm rain". An empty part
  // after "~" is never contained, which makes its negation true for this song. With several
  // conditions all have to hold. A folder without items gives another message than one whose items
  // were all filtered out.
  const TCase cases[] = {
      {"any type", folder, false, ten, pitUnknown, {}, "Filtered"},
      {"its type", folder, false, ten, pitMusic, {}, "Filtered"},
      {"another type", folder, false, ten, pitJingle, {}, none},
      {"from NotBefore on", folder, false, ten, pitUnknown, {}, "Filtered"},
      {"before NotBefore", folder, false, ten - kOneHour, pitUnknown, {}, none},
      {"at NotAfter", folder, false, ten + 2 * kOneHour, pitUnknown, {}, none},
      {"an hour it may not", folder, false, ten + kOneHour, pitUnknown, {}, none},
      {"no slot", folder, false, 0, pitUnknown, {}, "Filtered"},
      {"equal", folder, false, ten, pitUnknown, {"Mood=calm rain"}, "Filtered"},
      {"not equal", folder, false, ten, pitUnknown, {"Mood=calm"}, none},
      {"contains", folder, false, ten, pitUnknown, {"Mood=~rain"}, "Filtered"},
      {"does not contain", folder, false, ten, pitUnknown, {"Mood=!~rain"}, none},
      {"contains nothing", folder, false, ten, pitUnknown, {"Mood=~"}, none},
      {"does not contain nothing", folder, false, ten, pitUnknown, {"Mood=!~"}, "Filtered"},
      {"empty, but set", folder, false, ten, pitUnknown, {"Mood="}, none},
      {"empty and absent", folder, false, ten, pitUnknown, {"Other="}, "Filtered"},
      {"every line", folder, false, ten, pitUnknown, {"Mood=~calm", "Other=x"}, none},
      {"alone", parent, false, ten, pitUnknown, {}, "Folder \"P\" (" + parent + ") is empty."},
      {"with its subfolder", parent, true, ten, pitUnknown, {}, TGeneratorLibrary::TitleOf(QStringLiteral("A"), 0)},
  };
  // Made only now, since a generator reads a folder once and would not see songs or restrictions
  // added after that.
  const auto generator = Generator(kMonday);
  for (const TCase& filterCase : cases) {
    const Ref<IStrings> conditions = MakeRef<TStringsAdapter>();
    for (const QString& line : filterCase.Conditions) conditions->Add(line);
    // Each folder offers one song at most, so four picks in a row also show that a song just
    // picked is given again when there is no other.
    for (int round = 0; round < 4; ++round) {
      Ref<IPlaylistItem> item, opener, closer;
      const bool picked = generator->PickFromFolder(filterCase.Folder, filterCase.Recursive, filterCase.Type, conditions,
                                                    filterCase.Slot, item, opener, closer);
      // The item is set even when the pick fails: it is then an error item whose title is the
      // reason. That is why the title can be read before the result is looked at.
      EXPECT_EQ(item->GetTitle(), filterCase.Expected) << filterCase.Name;
      EXPECT_EQ(picked, !Supports<IErrorPlaylistItem>(item)) << filterCase.Name;
    }
  }
}

// The modes of a music block for one-song positions and block positions.
TEST_F(DBPlaylistGenerator, MusicBlockModes) {
  BuildLibrary(5);
  const QString first = TGeneratorLibrary::TitleOf(QStringLiteral("A"), 0);
  const QString second = TGeneratorLibrary::TitleOf(QStringLiteral("A"), 1);
  const QString usedUp = QStringLiteral("Music template \"Music\", block 1, has no items left.");
  const QString notCompatible =
      QStringLiteral("Mode \"Random\" and \"Music block\" are not compatible. Use \"Fill with music\" instead.");
  struct TCase {
    TDBMusicBlockMode Mode;
    const char* Kind;
    int Positions;
    QStringList Titles;
  };
  // Two entries meet three one-song positions, so the third shows what happens at the end of the
  // block: the modes without repeat leave an error item, the repeating ones start again with the
  // first entry. A block position takes the entries once, even in a repeating mode, and refuses
  // the random mode because that has no end.
  const TCase cases[] = {
      {mbmExact, "MusicOneSong", 3, {first, second, usedUp}},
      {mbmExactRepeat, "MusicOneSong", 3, {first, second, first}},
      {mbmOrderRandom, "MusicOneSong", 3, {first, second, usedUp}},
      {mbmOrderRandomRepeat, "MusicOneSong", 3, {first, second, first}},
      {mbmExact, "MusicBlock", 1, {first, second}},
      {mbmOrderRandomRepeat, "MusicBlock", 1, {first, second}},
      {mbmRandom, "MusicBlock", 1, {notCompatible}},
  };
  for (const TCase& modeCase : cases) {
    const QString music = StoreMusic(modeCase.Mode, {fLibrary.SongsA[0], fLibrary.SongsA[1]});
    std::vector<Ref<IDBTemplateItem>> positions;
    for (int i = 0; i < modeCase.Positions; ++i) {
      positions.push_back(Position(QString::fromLatin1(modeCase.Kind)));
      Supports<IMusicDBTemplateItem>(positions.back())->SetBlock(1);
    }
    Ref<IStrings> warnings;
    const Ref<IPlaylist> playlist =
        Generator(kMonday)->GenerateSinglePlaylist(StoreHour(positions), music, {}, kMonday, 3600, warnings);
    EXPECT_EQ(Titles(playlist), modeCase.Titles) << modeCase.Mode << " " << modeCase.Kind;
  }

  // A random block gives both entries before it repeats one, and a block outside 1 to 16 fails.
  const QString music = StoreMusic(mbmRandom, {fLibrary.SongsA[0], fLibrary.SongsA[1]});
  std::vector<Ref<IDBTemplateItem>> positions;
  // The two positions on block 1 use up one cycle of its two entries; 17 is the first number above
  // the valid range.
  for (int block : {1, 1, 17}) {
    positions.push_back(Position(QStringLiteral("MusicOneSong")));
    Supports<IMusicDBTemplateItem>(positions.back())->SetBlock(block);
  }
  Ref<IStrings> warnings;
  const QStringList titles =
      Titles(Generator(kMonday)->GenerateSinglePlaylist(StoreHour(positions), music, {}, kMonday, 3600, warnings));
  ASSERT_EQ(titles.size(), 3);
  // Compared as a set, because the random mode fixes which songs come but not their order.
  EXPECT_EQ(QSet<QString>(titles.begin(), titles.begin() + 2), (QSet<QString>{first, second}));
  EXPECT_EQ(titles[2], "Invalid block number: 17");
}

// Blocks that import their songs: an external block hands out its imported songs in order and
// then fails its one-song positions; a hybrid block whose import fails falls back to its own
// entries, logging it for each pick.
TEST_F(DBPlaylistGenerator, ExternalBlocksTakeTheirImportAndHybridOnesFallBack) {
  BuildLibrary(3);
  // The list names songs 2, 0 and 1 of folder B by their IDs. An order that differs from the
  // folder's shows that the block follows the import and does not sort or pick by itself.
  WriteTempFile(QStringLiteral("imports/block1.m3u"), ("#EXTM3U\n#Trevalon ID " + fLibrary.SongsB[2] + "\n#Trevalon ID " +
                                                       fLibrary.SongsB[0] + "\n#Trevalon ID " + fLibrary.SongsB[1] + "\n")
                                                          .toUtf8());
  const Ref<IDBMusicTemplate> music = MakeRef<TDBMusicTemplate>(Instance());
  music->SetName(QStringLiteral("Music"));
  const Ref<IPlaylistImportSettings> imports = music->GetImportSettings();
  imports->SetFileFormat(QStringLiteral("M3U"));
  imports->SetImportStyle(isBlock);
  imports->SetSourceFolder(TempPath(QStringLiteral("imports")));
  // The block's number takes the place of %B, so block 1 reads block1.m3u and block 2 looks for
  // block2.m3u.
  imports->SetFilenameFormat(QStringLiteral("block%B.m3u"));
  music->GetBlockConfig(1)->SetSource(msExternal);
  const Ref<IDBMusicBlockConfig> hybrid = music->GetBlockConfig(2);  // block2.m3u is missing
  hybrid->SetSource(msHybrid);
  hybrid->SetMode(mbmExactRepeat);
  for (const QString& id : fLibrary.SongsA.mid(0, 2)) {
    const Ref<IDBMusicBlockConfigItem> entry = MakeRef<TDBMusicBlockConfigItem>(Instance());
    entry->SetMode(imSpecificItem);
    entry->SetItem(id);
    hybrid->Add(entry);
  }
  std::vector<Ref<IDBTemplateItem>> positions;
  // Four positions on the external block with its three songs, so the fourth finds it used up.
  // Three positions on the hybrid block with its two entries, so the third shows the repeat: songs
  // 0, 1 and 0 of folder A.
  for (const int block : {1, 1, 1, 1, 2, 2, 2}) {
    positions.push_back(Position(QStringLiteral("MusicOneSong")));
    Supports<IMusicDBTemplateItem>(positions.back())->SetBlock(block);
  }
  const QString logFile = TempPath(QStringLiteral("generator.log"));
  Ref<IStrings> warnings;
  // The generator is a temporary and is gone at the end of this statement, before the log is
  // opened for reading.
  const Ref<IPlaylist> playlist = Generator(kMonday, logFile)->GenerateSinglePlaylist(
      StoreHour(positions), StoreTemplate(fConnection, QStringLiteral("music"), music), {}, kMonday, 3600, warnings);
  const auto title = [](const char* iFolder, int iNumber) {
    return TGeneratorLibrary::TitleOf(QString::fromLatin1(iFolder), iNumber);
  };
  EXPECT_EQ(Titles(playlist), (QStringList{title("B", 2), title("B", 0), title("B", 1),
                                           "Music template \"Music\", block 1, has no items left.", title("A", 0),
                                           title("A", 1), title("A", 0)}));
  QFile log(logFile);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // One line for each of the three positions on block 2. The file is opened without text mode, so
  // the line ends arrive as "\r\n" on every platform.
  EXPECT_EQ(QString::fromUtf8(log.readAll()).count(QStringLiteral("  Fallback to internal scheduling\r\n")), 3);
}

// Transition items go between songs: from the rule's count of songs on, a run of songs broken only
// by other items, never by error items.
TEST_F(DBPlaylistGenerator, TransitionsGoBetweenSongs) {
  BuildLibrary(2);
  const QString jingles = fConnection->CreateFolder(QStringLiteral("Jingles"), QString());
  const Ref<IPlaylistItem> jingle = CreateDummyPlaylistItem(Instance());
  jingle->SetItemType(pitJingle);
  jingle->SetTitle(QStringLiteral("J"));
  fConnection->SavePlaylistItemEx(jingle, TDBSaveOptions{soAddItem, soForceFolder}, jingles);
  // Here pitUnknown asks for an error item, which brings its own type and takes the title as its
  // message; the other types make a dummy item. The timing is set on both.
  const auto item = [&](const QString& iTitle, TPlaylistItemType iType, TTiming iTiming = timNormal) {
    const Ref<IPlaylistItem> result =
        iType == pitUnknown ? Ref<IPlaylistItem>(TErrorPlaylistItem::CreateWithMessage(Instance(), iTitle)) : CreateDummyPlaylistItem(Instance());
    if (iType != pitUnknown) {
      result->SetItemType(iType);
      result->SetTitle(iTitle);
    }
    result->SetTiming(iTiming);
    return result;
  };
  struct TCase {
    int Count;
    std::vector<std::tuple<QString, TPlaylistItemType, TTiming>> Items;
    QStringList Expected;
    TTiming JingleTiming;
  };
  // With a count of 2 the first jingle waits until A and B have played. The jingle X breaks the
  // run, so B counts as a first song again, while the error item E does not, and the transition
  // goes directly before B. Before a hard-timed song the transition is backtimed, so that it ends
  // at the fixed time, but after an excluded song it is excluded too.
  const TCase cases[] = {
      {1, {{"A", pitMusic, timNormal}, {"B", pitMusic, timNormal}, {"C", pitMusic, timNormal}},
       {"A", "J", "B", "J", "C"}, timNormal},
      {2, {{"A", pitMusic, timNormal}, {"B", pitMusic, timNormal}, {"C", pitMusic, timNormal}},
       {"A", "B", "J", "C"}, timNormal},
      {1, {{"A", pitMusic, timNormal}, {"X", pitJingle, timNormal}, {"B", pitMusic, timNormal}}, {"A", "X", "B"},
       timNormal},
      {1, {{"A", pitMusic, timNormal}, {"E", pitUnknown, timNormal}, {"B", pitMusic, timNormal}},
       {"A", "E", "J", "B"}, timNormal},
      {1, {{"A", pitMusic, timNormal}, {"B", pitMusic, timHard}}, {"A", "J", "B"}, timBacktimed},
      {1, {{"A", pitMusic, timExcluded}, {"B", pitMusic, timHard}}, {"A", "J", "B"}, timExcluded},
  };
  const auto generator = Generator(kMonday);
  for (const TCase& transitionCase : cases) {
    const Ref<IDBTransitionTemplate> transitions = MakeRef<TDBTransitionTemplate>(Instance());
    const Ref<IDBTransitionRule> rule = MakeRef<TDBTransitionRule>(Instance());
    rule->SetMusicItemCount(transitionCase.Count);
    rule->SetFolder(jingles);
    transitions->GetRules()->Add(rule);
    const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
    for (const auto& [title, type, timing] : transitionCase.Items) playlist->Add(item(title, type, timing));
    // Changes the playlist in place. The rules are passed directly, so no transition template has
    // to be stored for this test.
    generator->InsertTransitions(playlist, transitions->GetRules());
    EXPECT_EQ(Titles(playlist), transitionCase.Expected) << transitionCase.Count;
    for (int i = 0; i < playlist->GetCount(); ++i)
      if (playlist->GetItem(i)->GetTitle() == u"J") {
        EXPECT_EQ(playlist->GetItem(i)->GetTiming(), transitionCase.JingleTiming);
      }
  }
}

// A seeded hour's debug log equals the golden file, with the time column masked: what the
// generator read, every candidate it weighed and what it picked.
TEST_F(DBPlaylistGenerator, ASeededHourLogsAsTheGoldenFile) {
  // Puts a decimal-comma locale in force until the test ends, so the log is compared under a
  // number format that would show in numbers written through the locale.
  const TDecimalCommaLocaleScope german;
  BuildLibrary(4);
  const Ref<IDBTemplateItem> fill = RandomPosition(QStringLiteral("RandomFill"), fLibrary.FolderB);
  fill->SetDuration(500);
  const QString hour = StoreHour({RandomPosition(QStringLiteral("Random"), fLibrary.FolderA), fill});
  const QString logFile = TempPath(QStringLiteral("generator.log"));
  {
    const auto generator = Generator(kMonday, logFile);
    Ref<IStrings> warnings;
    generator->GenerateSinglePlaylist(hour, {}, {}, kMonday + 10 * kOneHour, 3600, warnings);
  }
  QFile file(logFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
  QStringList lines = text.split(QStringLiteral("\r\n"));
  // Every line ends with a line break, so the split leaves an empty string after the last one:
  // "a\r\nb\r\n" gives "a", "b" and "". It is dropped, as it would have no time column.
  lines.removeLast();
  static const QRegularExpression timeColumn(QStringLiteral("^\\d{6,}  "));
  for (QString& line : lines) {
    // Checked before the replacement, which would silently leave a line without a time column as
    // it is.
    EXPECT_TRUE(line.contains(timeColumn)) << line.toStdString();
    line.replace(timeColumn, QStringLiteral("######  "));
  }
  QFile golden(FixturePath(QStringLiteral("db/generator-hour.log")));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  const QString expected = QString::fromUtf8(golden.readAll());
  const QString actual = lines.join(u'\n') + u'\n';
  // Compares with EXPECT_TRUE and prints the whole log on failure, so the new text can be read or
  // taken over as one piece.
  EXPECT_TRUE(actual == expected) << "The log was:\n" << actual.toStdString();
}

// Positions on the same stored sub-playlist share one copy of it for the hour, by a key of
// station, number, hour offset and region mapping; the region mapping rearranges its region
// containers.
TEST_F(DBPlaylistGenerator, SubPlaylistPositionsShareTheirContentAndMapRegions) {
  BuildLibrary(1);
  const TDateTime slot = kMonday + 10 * kOneHour;
  // Items a container may hold.
  const auto song = [&](const QString& iTitle) {
    const Ref<IPlaylistItem> result = CreateSilencePlaylistItem(Instance());
    result->SetTitle(iTitle);
    return result;
  };
  // Saves sub-playlist 1 for an hour. An empty list of titles does not store an empty playlist: it
  // stands for one region container with the items R1, R2 and R3 in its three regions.
  const auto store = [&](TDateTime iSlot, const QStringList& iTitles) {
    const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
    for (const QString& title : iTitles) playlist->Add(song(title));
    if (iTitles.isEmpty()) {
      const Ref<IRegionContainerPlaylistItem> regions =
          Supports<IRegionContainerPlaylistItem>(CreateRegionContainerPlaylistItem(Instance()));
      regions->SetTitle(QStringLiteral("Block"));
      for (std::uint8_t region = 1; region <= 3; ++region)
        regions->GetContent(region)->Add(song(QStringLiteral("R%1").arg(region)));
      playlist->Add(regions);
    }
    fConnection->SavePlaylist(iSlot, 1, playlist);
  };
  // Three hours in a row, each with its own content, so that the hour offsets 0, 1 and 2 of the
  // positions below can be told apart by the titles.
  store(slot, {"X", "Y", "Z"});
  store(slot + kOneHour, {"P"});
  store(slot + 2 * kOneHour, {});

  const auto position = [&](const char* iClassID, int iHourOffset = 0, const QString& iMapping = {}) {
    const Ref<IDBTemplateItem> result = Position(QString::fromLatin1(iClassID));
    const Ref<ISubPlaylistDBTemplateItem> subPlaylist = Supports<ISubPlaylistDBTemplateItem>(result);
    subPlaylist->SetSubPlaylist(1);
    subPlaylist->SetHourOffset(iHourOffset);
    subPlaylist->SetRegionMapping(iMapping);
    return result;
  };
  // Each item in the hour as its title, a container as "[title: titles of its content]" and a region
  // container as "{region 1 | region 2 | region 3}".
  const auto describe = [](const Ref<IPlaylist>& iPlaylist) {
    const auto contentOf = [](const Ref<IPlaylist>& iContent) {
      QStringList titles;
      for (int i = 0; i < iContent->GetCount(); ++i) titles.append(iContent->GetItem(i)->GetTitle());
      return titles.join(u' ');
    };
    QStringList result;
    for (int i = 0; i < iPlaylist->GetCount(); ++i) {
      const Ref<IPlaylistItem> item = iPlaylist->GetItem(i);
      // Region containers are asked for first, so that one is described by its regions even if it
      // should also answer as a plain container.
      if (const auto regions = Supports<IRegionContainerPlaylistItem>(item))
        result.append(QStringLiteral("{%1|%2|%3}")
                          .arg(contentOf(regions->GetContent(1)), contentOf(regions->GetContent(2)),
                               contentOf(regions->GetContent(3))));
      else if (const auto container = Supports<IContainerPlaylistItem>(item))
        result.append(QStringLiteral("[%1: %2]").arg(item->GetTitle(), contentOf(container->GetPlaylist())));
      else
        result.append(item->GetTitle());
    }
    return result.join(u',');
  };
  struct TCase {
    const char* Name;
    std::vector<Ref<IDBTemplateItem>> Positions;
    QString Expected;
  };
  // Next-from positions take items out of the shared copy, so the second one gets Y. All-from
  // positions leave the copy as it is, and a container takes everything, after which nothing is
  // left.
  const TCase cases[] = {
      {"two next-from", {position("NextFromSubPlaylist"), position("NextFromSubPlaylist")}, "X,Y"},
      {"all-from twice", {position("AllFromSubPlaylist"), position("AllFromSubPlaylist")}, "X,Y,Z,X,Y,Z"},
      {"container empties it", {position("SubPlaylistContainer"), position("NextFromSubPlaylist")},
       "[News: X Y Z],Sub-playlist 1 is empty."},
      {"another hour is another key", {position("NextFromSubPlaylist"), position("NextFromSubPlaylist", 1)}, "X,P"},
      {"no mapping", {position("AllFromSubPlaylist", 2)}, "{R1|R2|R3}"},
      {"single 0", {position("AllFromSubPlaylist", 2, "0")}, "{R1|R2|R3}"},
      {"single region", {position("AllFromSubPlaylist", 2, "2")}, "[Block: R2]"},
      {"list", {position("AllFromSubPlaylist", 2, "2, 1")}, "{R2|R1|R3}"},
      {"list with a gap", {position("AllFromSubPlaylist", 2, "3,0")}, "{R3||R3}"},
  };
  for (const TCase& subPlaylistCase : cases) {
    Ref<IStrings> warnings;
    // A new generator for each case, so content taken by one case is there again for the next.
    const Ref<IPlaylist> playlist = Generator(kMonday)->GenerateSinglePlaylist(StoreHour(subPlaylistCase.Positions),
                                                                               {}, {}, slot, 3600, warnings);
    EXPECT_EQ(describe(playlist), subPlaylistCase.Expected) << subPlaylistCase.Name;
  }

  // The key: MD5 of station, number, offset and mapping; the kinds of position share it.
  const Ref<ISubPlaylistDBTemplateItem> nextFrom = Supports<ISubPlaylistDBTemplateItem>(position("NextFromSubPlaylist", -1, "2,1"));
  nextFrom->SetStation(QStringLiteral("2"));
  const Ref<ISubPlaylistDBTemplateItem> allFrom = Supports<ISubPlaylistDBTemplateItem>(position("AllFromSubPlaylist", -1, "2,1"));
  allFrom->SetStation(QStringLiteral("2"));
  EXPECT_EQ(TDBPlaylistGenerator::SubPlaylistCacheKey(nextFrom), MD5HexOfText(QStringLiteral("2###1###-1###2,1")));
  EXPECT_EQ(TDBPlaylistGenerator::SubPlaylistCacheKey(allFrom), TDBPlaylistGenerator::SubPlaylistCacheKey(nextFrom));
}

// The connection's generation: a preview for slot 0 (30 Dec 1899, a Saturday, midnight), or the
// hour a caller names, to which the positions' hour restrictions then refer.
TEST_F(DBPlaylistGenerator, TheConnectionGeneratesAPreviewOrAGivenHour) {
  BuildLibrary(3);
  const Ref<IDBTemplateItem> mondayMorningOff = RandomPosition(QStringLiteral("Random"), fLibrary.FolderA);
  THourGrid grid = TextToHourGrid({}, true);
  grid[0][10] = false;  // Monday 10:00
  mondayMorningOff->SetHourRestrictions(HourGridToText(grid, true));
  const QString hour = StoreHour({RandomPosition(QStringLiteral("Random"), fLibrary.FolderB), mondayMorningOff});
  // The preview's Saturday midnight is not affected by the Monday restriction, so both positions
  // give a song. At Monday 10:00 the second one is left out, and an hour later it is back.
  EXPECT_EQ(fConnection->GeneratePlaylist(hour, {}, {}, 3600)->GetCount(), 2);
  EXPECT_EQ(fConnection->GeneratePlaylistForSlot(hour, {}, {}, 3600, kMonday + 10 * kOneHour)->GetCount(), 1);
  EXPECT_EQ(fConnection->GeneratePlaylistForSlot(hour, {}, {}, 3600, kMonday + 11 * kOneHour)->GetCount(), 2);
}

// A music fill takes songs from its block until its length is reached: in the order of the entries
// for the order-keeping modes (also when it picks them at random), cycle after cycle for the
// repeating ones; an opener stays in front of its song. A block without entries, or a length
// already reached, adds nothing.
TEST_F(DBPlaylistGenerator, MusicFillsKeepTheirBlocksOrderUntilTheirLength) {
  BuildLibrary(4);
  // 150, 187 and 224 seconds long.
  const QStringList songs = fLibrary.SongsA.mid(0, 3);
  QStringList title;
  for (int number = 0; number < 4; ++number) title.append(TGeneratorLibrary::TitleOf(QStringLiteral("A"), number));
  const QHash<QString, QString> openerOfSecond{{songs[1], fLibrary.SongsA[3]}};
  struct TCase {
    TDBMusicBlockMode Mode;
    QStringList Entries;
    QHash<QString, QString> Openers;
    TTimeValue Length;
    QStringList Expected;
  };
  // The songs add up to 150, 337 and 561 seconds, and in a second cycle to 711, 898 and 1122. A
  // length of 1000 therefore needs six songs where the block repeats, and 300 needs two. Without
  // repeat the fill ends at 561 seconds and leaves no error item, unlike a one-song position.
  const TCase cases[] = {
      {mbmExact, songs, {}, 1000, {title[0], title[1], title[2]}},
      {mbmExactRepeat, songs, {}, 1000, {title[0], title[1], title[2], title[0], title[1], title[2]}},
      {mbmExactRepeat, songs, {}, 300, {title[0], title[1]}},
      {mbmOrderRandom, songs, {}, 1000, {title[0], title[1], title[2]}},
      {mbmOrderRandom, songs, openerOfSecond, 1000, {title[0], title[3], title[1], title[2]}},
      {mbmOrderRandomRepeat, songs, {}, 1000, {title[0], title[1], title[2], title[0], title[1], title[2]}},
      {mbmExactRepeat, songs, {}, 0, {}},
      {mbmExact, {}, {}, 1000, {}},
  };
  for (const TCase& fillCase : cases) {
    const QString music = StoreMusic(fillCase.Mode, fillCase.Entries, fillCase.Openers);
    const Ref<IDBTemplateItem> fill = Position(QStringLiteral("MusicFill"));
    Supports<IMusicDBTemplateItem>(fill)->SetBlock(1);
    fill->SetInfinite(false);
    fill->SetDuration(fillCase.Length);
    // The expected titles are the same for each seed: in these modes chance must not show in the
    // result. The seed set here replaces the one from Generator.
    for (const std::uint64_t seed : {1, 2, 3}) {
      const auto generator = Generator(kMonday);
      generator->RandomNumbers().SetFixedSeed(seed);
      Ref<IStrings> warnings;
      const Ref<IPlaylist> playlist = generator->GenerateSinglePlaylist(StoreHour({fill}), music, {}, kMonday, 3600, warnings);
      EXPECT_EQ(Titles(playlist), fillCase.Expected) << fillCase.Mode << " " << fillCase.Length << " seed " << seed;
    }
  }

  // A random block gives every entry once per cycle, at random places.
  const QString music = StoreMusic(mbmRandom, songs);
  const Ref<IDBTemplateItem> fill = Position(QStringLiteral("MusicFill"));
  Supports<IMusicDBTemplateItem>(fill)->SetBlock(1);
  fill->SetInfinite(false);
  fill->SetDuration(1000);
  QSet<QStringList> orders;
  for (const std::uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    const auto generator = Generator(kMonday);
    generator->RandomNumbers().SetFixedSeed(seed);
    Ref<IStrings> warnings;
    const QStringList titles =
        Titles(generator->GenerateSinglePlaylist(StoreHour({fill}), music, {}, kMonday, 3600, warnings));
    // Six songs in whatever order they come: two cycles last 1122 seconds, and without the last
    // song, which has at least 150, they reach 972 at most. That is below 1000, so the sixth song
    // is always needed.
    ASSERT_EQ(titles.size(), 6) << seed;
    // Looks at songs 0 to 2 and 3 to 5 separately. A song given twice in one cycle would leave its
    // set with fewer than three titles.
    for (const int cycle : {0, 3})
      EXPECT_EQ(QSet<QString>(titles.begin() + cycle, titles.begin() + cycle + 3), QSet<QString>(title.begin(), title.begin() + 3))
          << seed;
    orders.insert(titles.mid(0, 3));
  }
  // At least two of the eight seeds must give different first cycles, or the mode would not be
  // random at all. As the seeds are fixed, the outcome does not vary between runs.
  EXPECT_GT(orders.size(), 1);
}

// With the hour template's auto float, a song after a hard-timed item floats into the gap before
// it, unless it is kept from floating.
TEST_F(DBPlaylistGenerator, AutoFloatMovesSongsIntoTheGapBeforeAFixedTime) {
  BuildLibrary(1);
  const TDateTime tenMinutes = 10 * kOneMinute;
  struct TCase {
    const char* Name;
    TDBTemplateOptions HourOptions;
    TDBTemplateItemOptions SongOptions;
    QStringList Expected;
  };
  // A plays from 0:00 to 1:00 and B is fixed at 10:00, which leaves a gap of 540 seconds. C stands
  // after B and lasts 120 seconds, so it fits and moves before B, but only if the hour allows it
  // and the song does not forbid it.
  const TCase cases[] = {
      {"no auto float", {}, {}, {"A", "B", "C"}},
      {"auto float", TDBTemplateOptions{toAutoFloat}, {}, {"A", "C", "B"}},
      {"kept from floating", TDBTemplateOptions{toAutoFloat}, TDBTemplateItemOptions{tioPreventFloat}, {"A", "B", "C"}},
  };
  for (const TCase& floatCase : cases) {
    const Ref<IDBTemplateItem> song = DummyPosition(QStringLiteral("C"), 120);
    song->SetOptions(floatCase.SongOptions);
    const QString hour = StoreHour({DummyPosition(QStringLiteral("A"), 60, timHard, 0),
                                    DummyPosition(QStringLiteral("B"), 60, timHard, tenMinutes), song},
                                   floatCase.HourOptions);
    Ref<IStrings> warnings;
    const Ref<IPlaylist> playlist =
        Generator(kMonday)->GenerateSinglePlaylist(hour, {}, {}, kMonday + 10 * kOneHour, 3600, warnings);
    EXPECT_EQ(Titles(playlist), floatCase.Expected) << floatCase.Name;
  }
}

// Without a scripting module an hour template with a post-processing script cannot be generated.
TEST_F(DBPlaylistGenerator, APostProcessingScriptNeedsTheScriptingModule) {
  BuildLibrary(1);
  const QString script = WriteTempFile(QStringLiteral("post.trs"), "begin SystemLog('ran'); end.");
  const QString hour = StoreHour({DummyPosition(QStringLiteral("A"), 60)}, {}, script);
  Ref<IStrings> warnings;
  // The missing module is reported as an exception from the generation itself, not as a warning or
  // an error item in the hour.
  EXPECT_EQ(FailureOf([&] { Generator(kMonday)->GenerateSinglePlaylist(hour, {}, {}, kMonday, 3600, warnings); }),
            "Module not found");
  // The script would have written this line, so its absence shows that no part of the script ran.
  EXPECT_FALSE(LogLines().contains(QStringLiteral("Info:ran")));
}

// The same fixture with the scripting module added to the instance, for hours whose script really
// runs.
class DBPlaylistGeneratorScripts : public DBPlaylistGenerator {
protected:
  void SetUp() override { SetUpWith({&TScriptingModule::ClassInfo()}); }
};

// The hour template's post-processing script runs once on the finished hour, after its fills; its
// failure is the hour's.
TEST_F(DBPlaylistGeneratorScripts, ThePostProcessingScriptRunsOnTheFinishedHour) {
  BuildLibrary(1);
  const QString script = WriteTempFile(
      QStringLiteral("post.trs"),
      "begin SystemLog('post-processing ' + BoolToStr(Supports(CurrentPlaylist, IPlaylist), true)); end.");
  const QString broken = WriteTempFile(QStringLiteral("broken.trs"), "begin Oops; end.");
  const Ref<IDBTemplateItem> fill = RandomPosition(QStringLiteral("RandomFill"), fLibrary.FolderA);
  // Folder A holds one song here and one second is reached with it, so the fill adds exactly that
  // song and the expected titles do not depend on chance.
  fill->SetInfinite(false);
  fill->SetDuration(1);
  const std::vector<Ref<IDBTemplateItem>> positions{DummyPosition(QStringLiteral("A"), 60), fill};

  Ref<IStrings> warnings;
  const Ref<IPlaylist> playlist =
      Generator(kMonday)->GenerateSinglePlaylist(StoreHour(positions, {}, script), {}, {}, kMonday, 3600, warnings);
  EXPECT_EQ(Titles(playlist), (QStringList{"A", TGeneratorLibrary::TitleOf(QStringLiteral("A"), 0)}));
  // Comparing the whole filtered list shows that the script ran once and not, for example, once
  // for each position. "True" means that the script was handed a playlist as CurrentPlaylist.
  EXPECT_EQ(LogLines().filter(QStringLiteral("post-processing")), QStringList{"Info:post-processing True"});

  EXPECT_EQ(FailureOf([&] {
              Generator(kMonday)->GenerateSinglePlaylist(StoreHour(positions, {}, broken), {}, {}, kMonday, 3600, warnings);
            }),
            QStringLiteral("[Error] %1(1:7): Unknown identifier 'Oops'\n\r").arg(broken));
}

}  // namespace
