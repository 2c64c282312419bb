/*
 * Loads an M3U and a CSV playlist whose lines refer to library items by ID and checks what
 * CreatePlaylistFromFile makes of them. The fixture scripts the backend's answers and registers
 * the connection in the instance's database list, which is how the loader reaches it.
 */
#include "TDBTest.h"
#include "TTestDBConnection.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Classes/Instance/IDatabaseList.h"

#include <gtest/gtest.h>

// Lines of playlist files that name library items load them through the first database.
class DatabaseImport : public TDBItemTest {
protected:
  void SetUp() override {
    TDBItemTest::SetUp();
    fConnection = MakeRef<TTestDBConnection>(Instance(), TDBCapabilities{});
    fConnection->Backend->Answer("GET", "/items/5", R"({"Class":"Dummy","DatabaseID":"5","Title":"Five"})");
    // Both settings are answered with a JSON null, so they carry no value.
    fConnection->Backend->Answer("GET", "/config/AutoCreateErrorItem", "null");
    fConnection->Backend->Answer("GET", "/config/AutoCreateErrorItemFolder", "null");
    Instance()->GetDatabases()->Add(fConnection);
    fConnection->SetActiveSync();
  }
  // The instance's list holds a reference too, so it is cleared before the fixture lets go of its
  // own.
  void TearDown() override {
    Instance()->GetDatabases()->Clear();
    fConnection = {};
    TDBItemTest::TearDown();
  }

  Ref<TTestDBConnection> fConnection;
};

TEST_F(DatabaseImport, LibraryLinesLoadTheirItems) {
  struct TCase {
    const char* File;
    QByteArray Content;
  };
  // Both formats name the same two items: 5, which the backend answers, and 99, for which nothing
  // is scripted.
  const TCase cases[] = {
      {"list.m3u", "#EXTM3U\n#Trevalon ID 5\n#Trevalon ID 99\n"},
      {"list.csv", "10:00,5,,\n10:30,99,,\n"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.File);
    const Ref<IPlaylist> playlist = CreatePlaylistFromFile(Instance(), WriteTempFile(test.File, test.Content));
    // A failed lookup still takes up its line, so the count stays 2; the item accesses below rely
    // on it.
    ASSERT_EQ(playlist->GetCount(), 2);
    EXPECT_EQ(playlist->GetItem(0)->GetTitle(), "Five");
    EXPECT_EQ(playlist->GetItem(0)->GetDatabase(), "TrevalonDB:radio");
    EXPECT_EQ(playlist->GetItem(0)->GetDatabaseID(), "5");
    // An ID the library does not know gives the error item of the lookup's failure.
    EXPECT_EQ(playlist->GetItem(1)->GetTitle(), "Not found");
    EXPECT_EQ(playlist->GetItem(1)->GetDatabase(), "");
  }
}
