/*
 * Drives a database that builds its song list by scanning a folder, and checks scanning,
 * rescanning, caching, saving, tree browsing and searching. The fixture makes one short audio
 * file, AddFile copies it under the names a test wants, and Connect then points a new database at
 * the folder and starts it. Files must be in place before Connect, or be followed by a rescan, to
 * be seen. Item IDs are positions in the scanned list, so the expected IDs follow from the order
 * of the file names. Results are read back as plain texts through Search, Children and the log.
 */
#include "TMiscDatabasesTest.h"

#include "support/AudioFixtures.h"

#include "modules/MiscDatabases/TOnTheFlyDatabase.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/Exception.h"
#include "Classes/Formats/IStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class OnTheFlyDatabase : public TMiscDatabasesTest {
protected:
  void SetUp() override {
    TMiscDatabasesTest::SetUp();
    TAudioFixture fixture;
    // This length returns in the tree texts as "=0.2", so a change here changes the expected
    // children below.
    fixture.Seconds = 0.2;
    fAudio = AudioFixturePath(fixture);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // audio file.
    ASSERT_FALSE(fAudio.isEmpty());
  }
  // A copy of the audio fixture in the music folder.
  void AddFile(const QString& iRelativePath) {
    const QString path = TempPath("music/" + iRelativePath);
    // QFile::copy doesn't create folders, so the path to names such as "Sub/Deeper/c.wav" has to
    // be made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::copy refuses to overwrite, so adding the same path twice in one test is reported
    // here. The assertion leaves only AddFile; the calling test goes on.
    ASSERT_TRUE(QFile::copy(fAudio, path)) << path.toStdString();
  }
  // The fields are set before activation because the scan depends on them. The state isn't checked
  // here, so callers assert dsConnected themselves and can print the error message.
  Ref<TOnTheFlyDatabase> Connect(bool iCached, bool iAutoRescan) {
    const auto database = Supports<TOnTheFlyDatabase>(NewDatabase("OnTheFly"));
    database->SetField("Directory", TempPath("music"));
    database->SetField("Cached", iCached);
    database->SetField("AutoRescan", iAutoRescan);
    database->SetActiveSync();
    return database;
  }
  // The log keeps growing during a test, so this returns the additions of the first scan together
  // with those of later ones.
  QStringList AddedLines() { return LogLines().filter("Adding to database: "); }

  QString fAudio;
};

// New files in subfolders come in once each, files that are gone go, and names that differ only in
// letter case are two files.
TEST_F(OnTheFlyDatabase, ARescanAddsNewFilesOnceAndDropsVanishedOnes) {
  AddFile("b.wav");
  AddFile("Sub/a.wav");
  // Needs a file system that tells letter case apart; otherwise the copy would hit the existing
  // "Sub/a.wav" and fail.
  AddFile("Sub/A.WAV");
  // This name is missing from the expected titles and log lines below, so the scan has to pass
  // over files that aren't audio.
  WriteTempFile("music/notes.txt", "not audio");
  const auto database = Connect(false, false);
  ASSERT_EQ(database->GetState(), dsConnected) << database->GetErrorMessage().toStdString();
  EXPECT_EQ(database->GetUniqueID(), "OnTheFly: " + TempPath("music"));
  EXPECT_EQ(database->GetCaption(), TempPath("music") + " (on the fly)");
  EXPECT_TRUE(database->GetCapabilities().IsEmpty());
  // Titles come from the file names without extension. The file in the folder itself precedes
  // those in "Sub", and there "A" sorts before "a".
  EXPECT_EQ(Search(database, {}), (QStringList{"b", "A", "a"}));
  EXPECT_EQ(AddedLines(), (QStringList{"Status:Adding to database: b.wav", "Status:Adding to database: A.WAV",
                                       "Status:Adding to database: a.wav"}));
  // One file is added and one removed while the database is connected; the list changes with the
  // Rescan call below.
  AddFile("Sub/Deeper/c.wav");
  ASSERT_TRUE(QFile::remove(TempPath("music/b.wav")));
  database->Rescan();
  EXPECT_EQ(Search(database, {}), (QStringList{"A", "a", "c"}));
  // Three lines from the first scan plus one for "c.wav" make 4. A higher count would mean that
  // known files were added again.
  EXPECT_EQ(AddedLines().size(), 4);
  EXPECT_TRUE(AddedLines().contains("Status:Adding to database: c.wav"));
  // The items handed out are copies that carry the database and their position.
  const Ref<IPlaylistItem> item = database->CreatePlaylistItem("2");
  EXPECT_EQ(item->GetTitle(), "c");
  EXPECT_EQ(item->GetDatabase(), database->GetUniqueID());
  EXPECT_EQ(item->GetDatabaseID(), "2");
  // The title is changed without SavePlaylistItem, so a second item made from the same ID must
  // still read "c".
  item->SetTitle("changed");
  EXPECT_EQ(database->CreatePlaylistItem("2")->GetTitle(), "c");
}

// With the cache and without "AutoRescan" the next start loads the list as it was saved; with
// "AutoRescan" it also sees the new file, and an unchanged file keeps what was saved for it.
TEST_F(OnTheFlyDatabase, TheCacheKeepsSavedItemsAndHidesNewFilesUntilARescan) {
  AddFile("one.wav");
  {
    // The block ends the first session: the item is saved and the database deactivated before
    // another database object opens the same folder and its cache.
    const auto database = Connect(true, false);
    ASSERT_EQ(database->GetState(), dsConnected) << database->GetErrorMessage().toStdString();
    EXPECT_TRUE(database->GetCapabilities().Contains(dcUpdateItem));
    EXPECT_TRUE(QFileInfo::exists(database->CacheFilename()));
    // The folder holds a single file, so its ID is "0". The item keeps that ID, which tells
    // SavePlaylistItem which entry to replace.
    const Ref<IPlaylistItem> item = database->CreatePlaylistItem("0");
    item->SetTitle("Saved Title");
    database->SavePlaylistItem(item);
    database->SetActive(false);
  }
  // Added between two sessions, so the next start can learn of it only by scanning the folder.
  AddFile("two.wav");
  const auto cachedOnly = Connect(true, false);
  ASSERT_EQ(cachedOnly->GetState(), dsConnected) << cachedOnly->GetErrorMessage().toStdString();
  EXPECT_EQ(Search(cachedOnly, {}), QStringList{"Saved Title"});
  cachedOnly->SetActive(false);
  const auto rescanned = Connect(true, true);
  ASSERT_EQ(rescanned->GetState(), dsConnected) << rescanned->GetErrorMessage().toStdString();
  // The saved title shows that the entry for "one.wav" came from the cache, as a fresh scan would
  // name it "one". The new file gets its title from its name.
  EXPECT_EQ(Search(rescanned, {}), (QStringList{"Saved Title", "two"}));
}

TEST_F(OnTheFlyDatabase, ConnectingWithoutFolderAndUnknownIDsFail) {
  const auto unset = Supports<TOnTheFlyDatabase>(NewDatabase("OnTheFly"));
  // Activation throws to the caller and also leaves the reason in GetErrorMessage, with the state
  // back at dsDisconnected.
  EXPECT_THROW(unset->SetActiveSync(), Exception);
  EXPECT_EQ(unset->GetState(), dsDisconnected);
  EXPECT_EQ(unset->GetErrorMessage(), "Directory not set.");
  AddFile("one.wav");
  const auto database = Connect(false, false);
  // With one file "0" is the only valid ID. The list tries text that is no number, a negative
  // number, the position just past the end, and an empty ID.
  for (const char* id : {"x", "-1", "1", ""}) {
    EXPECT_THROW(database->CreatePlaylistItem(id), Exception) << id;
    // A valid item is fetched and then given the bad ID, so that a failure to save can come only
    // from the ID.
    const Ref<IPlaylistItem> item = database->CreatePlaylistItem("0");
    item->SetDatabaseID(id);
    EXPECT_THROW(database->SavePlaylistItem(item), Exception) << id;
  }
}

// Artists that differ only in letter case share the node of the spelling met first, which lists the
// items of both; a search ignores letter case in titles, artists and attribute values.
TEST_F(OnTheFlyDatabase, ArtistsGroupIgnoringCaseAndSearchesIgnoreCase) {
  // The names sort in the order they are written, which ties a1 to a4 to the IDs "0" to "3" used
  // in the table below.
  for (const char* name : {"a1.wav", "a2.wav", "a3.wav", "a4.wav"}) AddFile(name);
  const auto database = Connect(false, false);
  ASSERT_EQ(database->GetState(), dsConnected) << database->GetErrorMessage().toStdString();
  const struct {
    const char* ID;
    const char* Title;
    const char* Artist;
    const char* Genre;
  } songs[] = {{"0", "Waterloo", "ABBA", ""},
               {"1", "Mamma Mia", "abba", ""},
               {"2", "Station Call", "", ""},
               {"3", "Yellow", "Coldplay", "BRITPOP"}};
  for (const auto& song : songs) {
    const Ref<IPlaylistItem> item = database->CreatePlaylistItem(song.ID);
    item->SetTitle(song.Title);
    item->SetArtist(song.Artist);
    // Songs without a genre get no attribute at all, rather than an empty one.
    if (*song.Genre) item->GetAttributes()->SetValue("Genre", song.Genre);
    // The database runs without its cache, yet saved items replace those in its list, and the
    // trees and searches below read them from there.
    database->SavePlaylistItem(item);
  }
  EXPECT_EQ(Children(database, 0), (QStringList{"129 Artists", "130 All Files"}));
  EXPECT_EQ(Children(database, 129), (QStringList{"131 (no artist)", "131 ABBA", "131 Coldplay"}));
  // Children are sorted by title, so ID 1 comes before ID 0. Asking for "ABBA" also returns the
  // song saved with "abba".
  EXPECT_EQ(Children(database, 131, "ABBA"), (QStringList{"1 Mamma Mia[1]=0.2", "1 Waterloo[0]=0.2"}));
  EXPECT_EQ(Children(database, 131, "(no artist)"), (QStringList{"1 Station Call[2]=0.2"}));
  // Here the caption is title and artist joined by " - "; the song without an artist shows its
  // title alone.
  EXPECT_EQ(Children(database, 130), (QStringList{"1 Mamma Mia - abba[1]=0.2", "1 Station Call[2]=0.2",
                                                  "1 Waterloo - ABBA[0]=0.2", "1 Yellow - Coldplay[3]=0.2"}));
  // Hits come in the order of the IDs, not sorted by title as in the tree. "abba" matches two
  // artists, "britpop" matches the attribute "BRITPOP", and an empty term lists everything.
  const struct {
    const char* Term;
    QStringList Titles;
  } searches[] = {{"mamma", {"Mamma Mia"}},
                  {"abba", {"Waterloo", "Mamma Mia"}},
                  {"britpop", {"Yellow"}},
                  {"", {"Waterloo", "Mamma Mia", "Station Call", "Yellow"}},
                  {"nothing", {}}};
  for (const auto& search : searches) EXPECT_EQ(Search(database, search.Term), search.Titles) << search.Term;
}

}  // namespace
