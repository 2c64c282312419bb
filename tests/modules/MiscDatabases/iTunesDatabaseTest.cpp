/*
 * Checks a database that reads an iTunes library file, an XML property list of tracks and
 * playlists. Static helpers build the XML for single tracks and playlists, WriteLibrary wraps them
 * into a whole file, and Connect loads that file into a new database. The tests then read tracks
 * back as items, tree nodes, search hits and the playlist chosen for an hour. Others cover the
 * decoding of file locations, settings missing from a configuration, extreme track lengths and
 * files that can't be loaded. The tracks meant to be playable point to one audio fixture, so they
 * differ only in their tags.
 */
#include "TMiscDatabasesTest.h"

#include "support/AudioFixtures.h"

#include "modules/MiscDatabases/IiTunesDatabase.h"
#include "modules/MiscDatabases/TiTunesDatabase.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/ISXMLDocument.h"

#include <QFile>

#include <utility>

#include <gtest/gtest.h>

namespace {

// DecodeLocation is static, so this test needs neither the fixture nor an instance.
TEST(iTunesLocations, AreDecodedToLocalPaths) {
  const struct {
    const char* Location;
    const char* From;
    const char* To;
    QString Path;
  } cases[] = {
      {"file://localhost/C:/Music/A%20B.mp3", "", "", "C:\\Music\\A B.mp3"},
      {"file://localhost/C:/Music/A%20B.mp3", "C:/Music", "\\\\server\\music", "\\\\server\\music\\A B.mp3"},
      {"file://localhost/C:/Music/A%20B.mp3", "c:/music", "X:", "C:\\Music\\A B.mp3"},
      {"file:///home/dj/Music/x.wav", "", "", "\\home\\dj\\Music\\x.wav"},
      {"file://localhost/home/dj/x.wav", "", "", "\\home\\dj\\x.wav"},
      // "e" and a combining acute accent become the composed letter.
      {"file://localhost/C:/Caf%65%CC%81.mp3", "", "", QStringLiteral("C:\\Caf\u00E9.mp3")},
      {"file://localhost/C:/%C3%A9t%C3%A9.mp3", "", "", QStringLiteral("C:\\\u00E9t\u00E9.mp3")},
      {"http://radio.example/stream", "", "", {}},
      {"FILE://localhost/C:/a.mp3", "", "", {}},
      {"", "", "", {}},
  };
  for (const auto& test : cases)
    EXPECT_EQ(TiTunesDatabase::DecodeLocation(test.Location, test.From, test.To), test.Path) << test.Location;
}

class iTunesDatabase : public TMiscDatabasesTest {
protected:
  void SetUp() override {
    TMiscDatabasesTest::SetUp();
    TAudioFixture fixture;
    fixture.Seconds = 0.2;
    fAudio = AudioFixturePath(fixture);
    ASSERT_FALSE(fAudio.isEmpty());
  }
  // A track under the key of its ID, or of iKey when given.
  static QString Track(int iID, const QString& iName, const QString& iArtist, const QString& iAlbum,
                       const QString& iGenre, int iTrackNumber, const QString& iLocation, int iKey = 0) {
    // Each arg call fills the lowest marker left, so the calls must follow the numbering: the ID,
    // four texts as %2 to %5, track number, location, and last the key as %8, although it stands
    // first in the text. Texts go in unescaped, so they must be valid XML and must not contain a
    // percent sign followed by a digit, which a later call would take for a marker. The total time
    // of 2500 milliseconds is the 2.5 seconds expected below.
    return QStringLiteral(
               "<key>%8</key><dict><key>Track ID</key><integer>%1</integer>"
               "<key>Name</key><string>%2</string><key>Artist</key><string>%3</string>"
               "<key>Album</key><string>%4</string><key>Genre</key><string>%5</string>"
               "<key>Disc Number</key><integer>1</integer><key>Track Number</key><integer>%6</integer>"
               "<key>Total Time</key><integer>2500</integer>"
               "<key>Location</key><string>%7</string></dict>")
        .arg(iID)
        .arg(iName, iArtist, iAlbum, iGenre)
        .arg(iTrackNumber)
        .arg(iLocation)
        .arg(iKey ? iKey : iID);
  }
  // Tracks are referred to by ID in playing order. An ID that has no track is allowed, and a test
  // uses this on purpose.
  static QString Playlist(int iID, const QString& iName, const QList<int>& iTracks) {
    QString items;
    for (const int track : iTracks)
      items += QStringLiteral("<dict><key>Track ID</key><integer>%1</integer></dict>").arg(track);
    return QStringLiteral(
               "<dict><key>Playlist ID</key><integer>%1</integer><key>Name</key><string>%2</string>"
               "<key>Playlist Items</key><array>%3</array></dict>")
        .arg(iID)
        .arg(iName, items);
  }
  // A library whose tracks all play the audio fixture.
  QString WriteLibrary(const QStringList& iTracks, const QStringList& iPlaylists) {
    // The file name is fixed, so a second call within a test replaces the library written before.
    return WriteTempFile("iTunes Music Library.xml",
                         ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                          "<key>Major Version</key><integer>1</integer><key>Tracks</key><dict>" +
                          iTracks.join("") + "</dict><key>Playlists</key><array>" + iPlaylists.join("") +
                          "</array></dict></plist>")
                             .toUtf8());
  }
  // The fixture's path is put in without percent encoding, so it must not contain characters that
  // decoding would change.
  QString Location() const { return "file://" + fAudio; }
  Ref<IiTunesDatabase> Connect(const QString& iFile, const QString& iPattern = {}) {
    const auto database = Supports<IiTunesDatabase>(NewDatabase("iTunes"));
    database->SetFilename(iFile);
    // An empty pattern means that the database keeps its default, which one of the tests reads
    // back.
    if (!iPattern.isEmpty()) database->SetPlaylistPattern(iPattern);
    database->SetActiveSync();
    return database;
  }

  QString fAudio;
};

TEST_F(iTunesDatabase, TracksBecomeFileItemsAndDuplicatesAreWarnedAbout) {
  // The second track repeats ID 10 under the key 1010, so the dictionary keys stay distinct while
  // the IDs collide. The playlists share ID 1 in the same way, and 99 belongs to no track.
  const QString file = WriteLibrary({Track(10, "Morning Tune", "Band", "First", "Pop", 1, Location()),
                                     Track(10, "Duplicate", "Band", "First", "Pop", 2, Location(), 1010),
                                     Track(11, "Radio", "Stream", "", "", 0, "http://radio.example/live"),
                                     Track(12, "Evening Tune", "Other", "Second", "Jazz", 3, Location())},
                                    {Playlist(1, "Morning", {10, 11, 12, 99}), Playlist(1, "Again", {10})});
  const auto database = Connect(file);
  ASSERT_EQ(database->GetState(), dsConnected) << database->GetErrorMessage().toStdString();
  EXPECT_EQ(database->GetUniqueID(), "iTunes:" + file);
  EXPECT_EQ(database->GetCaption(), "iTunes");
  EXPECT_EQ(database->GetPlaylistPattern(), "Trevalon-%Y-%M-%D-%h");
  // The log shows that repeated IDs give a warning and don't stop the connection. The first entry
  // wins: ID 10 stays "Morning Tune" and playlist 1 keeps the tracks of "Morning".
  const QStringList warnings = LogLines().filter("Warning:iTunes: duplicate");
  EXPECT_EQ(warnings, (QStringList{"Warning:iTunes: duplicate track ID: 10",
                                   "Warning:iTunes: duplicate playlist ID: 1"}));
  const auto item = Supports<IFilePlaylistItem>(database->CreatePlaylistItem("12"));
  ASSERT_TRUE(item);
  EXPECT_EQ(item->GetFilename(), fAudio);
  EXPECT_EQ(item->GetTitle(), "Evening Tune");
  EXPECT_EQ(item->GetArtist(), "Other");
  EXPECT_DOUBLE_EQ(item->GetDuration(), 2.5);
  EXPECT_EQ(item->GetDatabase(), database->GetUniqueID());
  EXPECT_EQ(item->GetDatabaseID(), "12");
  // Track 11 has a web address as its location, which decodes to no local path, so no item can be
  // made from it.
  EXPECT_THROW(database->CreatePlaylistItem("11"), Exception);
  // The stream and the unknown track are not in the playlist.
  EXPECT_EQ(Children(database, 3, "Morning", "1"),
            (QStringList{"1 Band - Morning Tune[10]=2.5", "1 Other - Evening Tune[12]=2.5"}));
  // No playlist has the ID 5, and that is an error rather than an empty list of children.
  EXPECT_THROW(Children(database, 3, "Lost", "5"), Exception);
  // The stream is left out of searches as well, and so is the duplicate.
  EXPECT_EQ(Search(database, {}), (QStringList{"Morning Tune", "Evening Tune"}));
  EXPECT_EQ(Search(database, "TUNE"), (QStringList{"Morning Tune", "Evening Tune"}));
  EXPECT_EQ(Search(database, "other"), QStringList{"Evening Tune"});
}

// The slot's playlist is the one named exactly as the pattern's expansion for the slot's start.
TEST_F(iTunesDatabase, TheHourGetsThePlaylistThePatternNames) {
  // The two playlist names differ only in their first letter, so a comparison that ignored letter
  // case could pick the wrong one. The second lists its tracks as 2, 1 to show that their order is
  // kept.
  const QString file =
      WriteLibrary({Track(1, "One", "A", "", "", 0, Location()), Track(2, "Two", "A", "", "", 0, Location())},
                   {Playlist(5, "morning-2026-12-16-08", {1}), Playlist(6, "Morning-2026-12-16-08", {2, 1})});
  const auto database = Connect(file, "Morning-%Y-%M-%D-%h");
  ASSERT_EQ(database->GetState(), dsConnected) << database->GetErrorMessage().toStdString();
  // For this time the pattern expands to "Morning-2026-12-16-08", with the hour padded to two
  // digits.
  const TDateTime eight = EncodeDateTime(2026, 12, 16, 8, 0, 0, 0);
  EXPECT_EQ(Titles(database->GetPlaylist(eight, 0)), (QStringList{"Two", "One"}));
  // One hour later the name would end in "-09". No playlist is called that, and the result is an
  // empty playlist, not an empty reference.
  EXPECT_EQ(database->GetPlaylist(eight + kOneHour, 0)->GetCount(), 0);
  database->SetActive(false);
  // "MORNING" matches neither spelling in the file, so the same hour now gets nothing.
  const auto lowerCase = Connect(file, "MORNING-%Y-%M-%D-%h");
  EXPECT_EQ(lowerCase->GetPlaylist(eight, 0)->GetCount(), 0);
}

// Folders group values that differ only in letter case and list every track they group; a track
// without number is listed by its name before those numbered on its disc.
TEST_F(iTunesDatabase, TheTreeGroupsAndFiltersIgnoringLetterCase) {
  // Tracks 1 and 2 differ in the letter case of artist, album and genre but must fall into one
  // group, shown in the spelling of the first. Track 4 has no album and so appears only in lists
  // that don't group by album.
  const QString file = WriteLibrary({Track(1, "Beta", "Band", "Album", "Rock", 2, Location()),
                                     Track(2, "alpha", "BAND", "album", "rock", 0, Location()),
                                     Track(3, "Gamma", "Band", "Album", "Rock", 1, Location()),
                                     Track(4, "Delta", "Solo", "", "Jazz", 0, Location())},
                                    {});
  const auto database = Connect(file);
  ASSERT_EQ(database->GetState(), dsConnected) << database->GetErrorMessage().toStdString();
  // Data holds the values chosen on the way down, joined by commas, as in "Rock,Band,Album". A
  // node with too few or too many parts, such as type 135 with "Band" alone, has no children.
  const struct {
    TDatabaseTreeNodeType Type;
    const char* Caption;
    const char* Data;
    QStringList Children;
  } cases[] = {
      {0, "", "", {"2 Playlists", "129 Artists", "131 Albums", "133 Songs", "136 Genres"}},
      {129, "Artists", "", {"133 All", "130 Band[Band]", "130 Solo[Solo]"}},
      {130, "Band", "Band", {"134 All[Band]", "135 Album[Band,Album]"}},
      {135, "Album", "Band,Album", {"1 alpha[2]=2.5", "1 1 - Gamma[3]=2.5", "1 2 - Beta[1]=2.5"}},
      {135, "Album", "Band", {}},
      {134, "All", "band", {"1 Beta[1]=2.5", "1 Gamma[3]=2.5", "1 alpha[2]=2.5"}},
      {131, "Albums", "", {"133 All", "132 Album[Album]"}},
      {132, "Album", "Album", {"1 alpha[2]=2.5", "1 1 - Gamma[3]=2.5", "1 2 - Beta[1]=2.5"}},
      {133, "Songs", "", {"1 Beta[1]=2.5", "1 Delta[4]=2.5", "1 Gamma[3]=2.5", "1 alpha[2]=2.5"}},
      {136, "Genres", "", {"129 All", "137 Jazz[Jazz]", "137 Rock[Rock]"}},
      {137, "Rock", "Rock", {"138 All[Rock]", "139 Band[Rock,Band]"}},
      {138, "All", "Rock", {"142 All[Rock]", "143 Album[Rock,Album]"}},
      {139, "Band", "Rock,Band", {"141 All[Rock,Band]", "140 Album[Rock,Band,Album]"}},
      {140, "Album", "Rock,Band,Album", {"1 alpha[2]=2.5", "1 1 - Gamma[3]=2.5", "1 2 - Beta[1]=2.5"}},
      {141, "All", "Rock,BAND", {"1 alpha[2]=2.5", "1 1 - Gamma[3]=2.5", "1 2 - Beta[1]=2.5"}},
      {142, "All", "Jazz", {"1 Delta[4]=2.5"}},
      {143, "Album", "Rock,Album", {"1 alpha[2]=2.5", "1 1 - Gamma[3]=2.5", "1 2 - Beta[1]=2.5"}},
      {143, "Album", "Rock,Album,Extra", {}},
  };
  // Album lists put the track number before the name: "1 2 - Beta[1]=2.5" is an item of type 1
  // with caption "2 - Beta", ID 1 and 2.5 seconds. Lists without numbers sort by name with
  // capitals first, which puts "alpha" after "Gamma".
  for (const auto& test : cases)
    EXPECT_EQ(Children(database, test.Type, test.Caption, test.Data), test.Children)
        << int(test.Type) << ' ' << test.Data;
}

// A configuration without the library file or the pattern keeps what the database holds; the paths
// to substitute read as empty.
TEST_F(iTunesDatabase, AbsentSettingsKeepTheLibraryAndThePattern) {
  const auto database = Supports<IiTunesDatabase>(NewDatabase("iTunes"));
  // The database is never activated here, so the file doesn't have to exist.
  database->SetFilename("/music/library.xml");
  database->SetSubstPathFrom("C:/Music");
  database->SetPlaylistPattern("Hour %h");
  // The configuration holds nothing but the Enabled entry, so every setting read below is one that
  // it lacks.
  Supports<ISerializable>(database)->LoadFromXML(
      CreateXMLDocFromXML("<Database><Enabled>False</Enabled></Database>")->GetDocumentElement());
  EXPECT_EQ(database->GetFilename(), "/music/library.xml");
  EXPECT_EQ(database->GetPlaylistPattern(), "Hour %h");
  EXPECT_EQ(database->GetSubstPathFrom(), "");
}

TEST_F(iTunesDatabase, LengthsNoTrackHasAreUnknown) {
  const QString track = Track(1, "One", "A", "", "", 0, Location());
  // Lengths are milliseconds in the file. Values that are negative or too large read as 0:
  // 9300000000000000000 is above the largest signed 64-bit number, about 9.22e18. 1e16 still fits
  // and gives 1e13 seconds.
  const std::pair<const char*, double> cases[] = {{"<real>1e300</real>", 0.0},
                                                  {"<real>-1e300</real>", 0.0},
                                                  {"<integer>9300000000000000000</integer>", 0.0},
                                                  {"<real>1e16</real>", 1e13}};
  for (const auto& [length, seconds] : cases) {
    // QString::replace changes the string it is called on, so each round works on a copy and
    // leaves the original with the 2500 that the next round looks for.
    const auto database = Connect(WriteLibrary({QString(track).replace("<integer>2500</integer>", length)}, {}));
    ASSERT_EQ(database->GetState(), dsConnected) << database->GetErrorMessage().toStdString();
    EXPECT_DOUBLE_EQ(database->CreatePlaylistItem("1")->GetDuration(), seconds) << length;
  }
}

TEST_F(iTunesDatabase, FilesThatAreNoPropertyListFailTheConnection) {
  // A null Error stands for a message whose wording isn't fixed here; it only has to be present.
  const struct {
    const char* Name;
    QByteArray Content;
    const char* Error;
  } cases[] = {
      {"other.xml", "<?xml version=\"1.0\"?><library/>", "Not a property list file"},
      {"empty.xml", "<?xml version=\"1.0\"?><plist version=\"1.0\"></plist>", "Property list is empty"},
      {"broken.xml", "<plist><dict>", nullptr},
      {"missing.xml", {}, nullptr},
      // Nesting beyond the XML reader's depth is refused before it is converted.
      {"deep.xml",
       "<plist><dict><key>Tracks</key>" + QByteArray("<array>").repeated(5000) +
           QByteArray("</array>").repeated(5000) + "</dict></plist>",
       nullptr},
  };
  for (const auto& test : cases) {
    // A default-constructed QByteArray is null, which marks the case whose file is never written.
    // The path is still passed on, so the database meets a missing file.
    const QString file = test.Content.isNull() ? TempPath(test.Name) : WriteTempFile(test.Name, test.Content);
    const auto database = Supports<IiTunesDatabase>(NewDatabase("iTunes"));
    database->SetFilename(file);
    // The failure must reach the caller as an exception, and the database must also return to
    // dsDisconnected with its message kept.
    EXPECT_THROW(database->SetActiveSync(), Exception) << test.Name;
    EXPECT_EQ(database->GetState(), dsDisconnected) << test.Name;
    if (test.Error)
      EXPECT_EQ(database->GetErrorMessage(), test.Error) << test.Name;
    else
      EXPECT_FALSE(database->GetErrorMessage().isEmpty()) << test.Name;
  }
}

}  // namespace
