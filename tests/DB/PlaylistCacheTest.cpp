/*
 * Checks that playlists are copied to files for the coming hours and that such a copy stands in
 * when the database fails. The fixture's back end answers for every hour of two days with an item
 * titled by day and hour, so a file or playlist shows which hour it came from. The tests set the
 * clock, run the cache, and then make single requests fail.
 */
#include "TDBTest.h"
#include "TTestDBConnection.h"

#include "DB/TPlaylistCache.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

class PlaylistCache : public TDBItemTest {
protected:
  void SetUp() override {
    TDBItemTest::SetUp();
    fConnection = MakeRef<TTestDBConnection>(Instance(), TDBCapabilities{dbcPlaylistCaching});
    fConnection->SetActiveSync();
    // Every hour of the two days has one item titled after its hour.
    for (int day = 1; day <= 2; ++day)
      for (int hour = 0; hour < 24; ++hour)
        fConnection->Backend->Answer(
            "GET", QString::asprintf("/playlists/2024/05/%02d/%02d/0", day, hour),
            QString::asprintf(R"({"Items":[{"Class":"Dummy","Title":"%02d-%02d"}]})", day, hour));
  }
  void TearDown() override {
    fConnection = {};
    TDBItemTest::TearDown();
  }
  QString CacheFolder() { return TempPath("PlaylistCache/radio/1"); }
  // Sorted by name, which is also the order of time because the date and hour are padded with
  // zeros. A folder that does not exist gives an empty list.
  QStringList CacheFiles() {
    return QDir(CacheFolder()).entryList(QDir::Files, QDir::Name);
  }

  Ref<TTestDBConnection> fConnection;
};

TEST_F(PlaylistCache, ARunWritesTheComingHoursAndRemovesThePastOnes) {
  // Two past hours, one coming hour with outdated content, and two names that are no hour.
  for (const char* name : {"2024-05-01-09.trp", "2024-04-30-23.trp", "2024-05-02-09.trp", "notes.trp", "notes.txt"})
    WriteTempFile(QStringLiteral("PlaylistCache/radio/1/") + name, "old");
  TPlaylistCache cache(*fConnection);
  // At 10:37 the running hour still counts as coming: the files go from 10:00 to 09:00 the next
  // day, 14 + 10 = 24 hours.
  fClock.SetNow(EncodeDateTime(2024, 5, 1, 10, 37));
  cache.Run(fInstance->FakeNow());

  QStringList expected;
  for (int hour = 10; hour < 24; ++hour) expected.append(QString::asprintf("2024-05-01-%02d.trp", hour));
  for (int hour = 0; hour < 10; ++hour) expected.append(QString::asprintf("2024-05-02-%02d.trp", hour));
  // Files whose names are no hour survive, even with the cache's extension; letters sort after
  // digits, so they come last.
  expected.append({"notes.trp", "notes.txt"});
  EXPECT_EQ(CacheFiles(), expected);
  // The files of the coming hours are overwritten.
  QFile rewritten(CacheFolder() + "/2024-05-02-09.trp");
  ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
  EXPECT_TRUE(rewritten.readAll().contains("02-09"));
  EXPECT_TRUE(LogLines().contains("Debug:Deleting playlist cache file " + CacheFolder() + "/2024-05-01-09.trp"));

  // With the database gone the main playlist of an hour comes from its copy; no other does.
  fConnection->Backend->Fail("GET", "/playlists/2024/05/01/11/0", 500, "Server gone");
  // Playlist 2 of the same hour fails as well, to show that the copy is used for playlist 0 alone.
  fConnection->Backend->Fail("GET", "/playlists/2024/05/01/11/2", 500, "Server gone");
  // 11:05 falls in the hour from 11:00, so 2024-05-01-11.trp is read, whose item is titled
  // "01-11".
  const Ref<IPlaylist> fromCache = fConnection->GetPlaylist(EncodeDateTime(2024, 5, 1, 11, 5), 0);
  ASSERT_EQ(fromCache->GetCount(), 1);
  EXPECT_EQ(fromCache->GetItem(0)->GetTitle(), "01-11");
  EXPECT_TRUE(LogLines().contains("Warning:Using playlist cache file " + CacheFolder() + "/2024-05-01-11.trp"));
  EXPECT_EQ(FailureOf([&] { fConnection->GetPlaylist(EncodeDateTime(2024, 5, 1, 11, 5), 2); }), "Server gone");
}

TEST_F(PlaylistCache, RunsAreDueOnlyInAPlayoutInstance) {
  TPlaylistCache cache(*fConnection);
  // The instance of these tests plays nothing, as the database administration does not.
  EXPECT_FALSE(cache.IsDue(fInstance->FakeNow()));
  // Asking whether a run is due must not create the folder either.
  EXPECT_FALSE(QDir(TempPath("PlaylistCache")).exists());
}

TEST_F(PlaylistCache, WithoutCachingTheFailureReachesTheCaller) {
  const Ref<TTestDBConnection> connection = MakeRef<TTestDBConnection>(Instance(), TDBCapabilities{});
  connection->SetActiveSync();
  // A file for the very hour is in place, so the failure below shows that it is not consulted
  // without dbcPlaylistCaching.
  WriteTempFile("PlaylistCache/radio/1/2024-05-01-11.trp", "<Playlist/>");
  connection->Backend->Fail("GET", "/playlists/2024/05/01/11/0", 500, "Server gone");
  EXPECT_EQ(FailureOf([&] { connection->GetPlaylist(EncodeDateTime(2024, 5, 1, 11), 0); }), "Server gone");
}
