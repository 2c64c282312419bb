/*
 * Runs the scheduling-server database against a test server whose songs, replies and errors each
 * test sets up itself. A test connects a database, browses its tree or creates playlist items, and
 * then checks two sides: the resulting object or error text, and the requests the server received,
 * read by XPath with LastRequestTexts or listed by Commands. Failures that do not stop an item are
 * looked up in the log. Replies must be set before the call that triggers the request.
 */
#include "TNexusDatabaseTest.h"

#include "support/AudioFixtures.h"

#include "Playlist/IAction.h"
#include "Playlist/IAdContainers.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Classes/Base/ColorText.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IDatabaseTree.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Logging/ILogger.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace NexusTestFields;

namespace {

class NexusDatabaseIntegration : public TNexusDatabaseTest {};

// Runs the call and returns the text of the Exception it throws; other exception types pass
// through. The text for a call that succeeds matches no expected message, so a missing failure
// shows up in the comparison.
QString Message(const std::function<void()>& iCall) {
  try {
    iCall();
  } catch (const Exception& error) {
    return error.Message();
  }
  return QStringLiteral("(no failure)");
}

TEST_F(NexusDatabaseIntegration, ConnectsByPingAndIsNamedAfterTheServer) {
  const Ref<TNexusDatabase> database = Connect();
  EXPECT_EQ(database->GetState(), dsConnected);
  EXPECT_EQ(database->GetUniqueID(), "Nexus:" + fServer.URL() + ":KXYZ");
  EXPECT_EQ(database->GetCaption(), "MusicMaster (KXYZ)");
  // Connecting sends a single ping and loads nothing else; categories and songs are requested
  // later, when they are needed.
  EXPECT_EQ(Commands(), QStringList{"ping"});
  EXPECT_EQ(LastRequestTexts("ping", "/mmRequest/@station"), QStringList{"KXYZ"});
}

// The settings as configuration values: the defaults are not written, the region suffixes only
// where set; reading them back restores every one.
TEST_F(NexusDatabaseIntegration, SettingsAreStoredUnderTheirKeys) {
  // Created by the factory without connecting, since settings can be stored and read without a
  // server.
  const auto database = Supports<TNexusDatabase>(
      fInstance->GetFactory()->CreateObjectByClassID(IDatabase::IID, QStringLiteral("MusicMasterNexus")));
  ASSERT_TRUE(database);
  EXPECT_EQ(database->GetMetadataDatabaseID(), "$SONGID");
  EXPECT_EQ(database->GetVersionAttribute(), "transition");
  EXPECT_EQ(database->GetAdvertisingLogNotePrefix(), "Traffic");
  EXPECT_EQ(database->GetExternalContentLogNotePrefix(), "EXTERNAL");
  EXPECT_EQ(database->GetMetadataSource(), nmsMusicMaster);
  TRegionStringArray suffixes;
  // The array index is the number in the key, so index 2 is stored as RegionSuffix2.
  suffixes[2] = QStringLiteral("_north");
  database->SetRegionSuffixes(suffixes);
  database->SetMetadataSource(nmsDatabaseExternalID);
  database->SetOptions(TNexusOptions{noReconciliation});
  const Ref<IConfigValues> values = database->GetConfig();
  EXPECT_EQ(values->ReadString(QStringLiteral("RegionSuffix2")), "_north");
  // Getting the fallback back proves that the key is absent, not stored as an empty text.
  EXPECT_EQ(values->ReadString(QStringLiteral("RegionSuffix1"), QStringLiteral("(none)")), "(none)");
  EXPECT_EQ(values->ReadString(QStringLiteral("MetadataSource")), "DatabaseExternalID");
  // The fallback is false, so true can only come from a stored value.
  EXPECT_TRUE(values->ReadOnOff(QStringLiteral("Reconciliation"), false));

  // A fresh object still has the defaults checked above, so the values compared below can only
  // come from SetConfig.
  const auto copy = Supports<TNexusDatabase>(
      fInstance->GetFactory()->CreateObjectByClassID(IDatabase::IID, QStringLiteral("MusicMasterNexus")));
  copy->SetConfig(values);
  EXPECT_EQ(copy->GetRegionSuffixes(), suffixes);
  EXPECT_EQ(copy->GetMetadataSource(), nmsDatabaseExternalID);
  EXPECT_EQ(copy->GetOptions(), TNexusOptions{noReconciliation});
}

// The connect failures of the failure table: the message of the last synchronous connect.
TEST_F(NexusDatabaseIntegration, ConnectFailuresNameTheirCause) {
  ReplyErrors("ping", {"Station offline"});
  struct TCase {
    QString URL;
    QString Station;
    QString Expected;
  };
  // The first row asks for a station other than the server's KXYZ and gets the unknown-API message
  // with URL and station. The second uses the right station and gets the error set for ping,
  // quoted inside the request error.
  for (const TCase& c : {TCase{fServer.URL(), "OTHER", "Unknown Nexus API: " + fServer.URL() + ", OTHER"},
                         TCase{fServer.URL(), "KXYZ", "Request error: Server replied: \"Station offline\""}}) {
    const auto database = Supports<TNexusDatabase>(
        fInstance->GetFactory()->CreateObjectByClassID(IDatabase::IID, QStringLiteral("MusicMasterNexus")));
    ASSERT_TRUE(database);
    database->SetNexusURL(c.URL);
    database->SetNexusStation(c.Station);
    // Connects within the call, so the failure arrives as an exception here and not later through
    // the state.
    EXPECT_EQ(Message([&] { database->SetActiveSync(); }), c.Expected);
    EXPECT_EQ(database->GetState(), dsDisconnected);
  }
}

TEST_F(NexusDatabaseIntegration, BrowsesCategoriesAndTheirSongs) {
  const Ref<TNexusDatabase> database = Connect();
  Reply("getCategoryList",
        R"(<categories><category id="1" code="A" name="Power"/><category id="2" code="B" name="Empty"/></categories>)");
  EXPECT_EQ(TreeChildren(database, kNodeDatabase), QStringList{"5 Categories+"});
  // A category's caption joins its code and name, and its ID stands in brackets.
  EXPECT_EQ(TreeChildren(database, kNodeFolders), (QStringList{"7 A - Power[1]+", "7 B - Empty[2]+"}));
  Reply("getSongsByQuery", "<songList>" + Song("s1", {{102, "Artist"}, {103, "Title"}, {12, "3:05"}}) +
                               Song("s2", {{102, "Other"}, {103, "Song"}, {12, "bad"}}) + "</songList>");
  // The length follows the "=": 3:05 is 3 * 60 + 5 = 185 seconds, and a length that cannot be read
  // counts as 0 without dropping the song.
  EXPECT_EQ(TreeChildren(database, kNodeFolder, "1"),
            (QStringList{"1 Artist - Title[s1]=185", "1 Other - Song[s2]=0"}));
  // The category's ID must reach the server as the filter, with field 102 (the artist) as first
  // sort key and field 103 (the title) as second.
  EXPECT_EQ(LastRequestTexts("getSongsByQuery", "contents/query/categories/category/@id"), QStringList{"1"});
  EXPECT_EQ(LastRequestTexts("getSongsByQuery", "contents/query/sortKeys/sortKey/@target"),
            (QStringList{"102", "103"}));
  // Replaces the earlier song list; a category without songs gives an empty level, not an error.
  Reply("getSongsByQuery", "<songList/>");
  EXPECT_EQ(TreeChildren(database, kNodeFolder, "2"), QStringList{});
}

// A song without XML metadata: the file under the server's audio folder (its Windows name joined
// with "/" and found without regard to letter case), the ramps with seconds before mm:ss, the colour
// of its key, its attributes; then the metadata the system made goes back to the server.
TEST_F(NexusDatabaseIntegration, SongFromTheServersFieldsIsWrittenBack) {
  // The folder and file are named in another letter case than the song's field, "rock\song.wav",
  // so the lookup has to find them regardless of case and return the name as it is on disk.
  QDir().mkpath(TempPath("audio/Rock"));
  ASSERT_TRUE(QFile::copy(AudioFixturePath({}), TempPath("audio/Rock/Song.wav")));
  // Field 3 of the song holds the key "Hot", which this table turns into the item's colour.
  const Ref<TNexusDatabase> database = Connect([](TNexusDatabase& ioDatabase) {
    ioDatabase.GetColors()->SetValue(QStringLiteral("Hot"), QStringLiteral("#FF0000"));
  });
  // Ramp 1 has only a value in seconds. Ramp 2 has both 30.5 seconds and 0:10, and the seconds
  // win, so the cue position is 30.5 and not 10.
  fServer.AddSong("s7", {{102, "Artist"}, {103, "Title"}, {144, "Comment"}, {111, "Fade"}, {kItemType, "Music"},
                         {kFilename, "rock\\song.wav"}, {3, "Hot"}, {kRamp1Seconds, "7"}, {kRamp2Seconds, "30.5"},
                         {kRamp2MMSS, "0:10"}, {kMood, "Happy"}});
  const Ref<IPlaylistItem> item = database->CreatePlaylistItem(QStringLiteral("s7"));
  ASSERT_TRUE(item->AsFile());
  EXPECT_EQ(item->AsFile()->GetFilename(), TempPath("audio/Rock/Song.wav"));
  EXPECT_EQ(item->GetArtist(), "Artist");
  EXPECT_EQ(item->GetTitle(), "Title");
  EXPECT_EQ(item->GetComment(), "Comment");
  EXPECT_EQ(item->GetEndType(), "Fade");
  EXPECT_EQ(item->GetItemType(), pitMusic);
  EXPECT_EQ(item->GetDatabase(), database->GetUniqueID());
  EXPECT_EQ(item->GetDatabaseID(), "s7");
  EXPECT_EQ(item->GetColor(), StrToColorDef(QStringLiteral("#FF0000"), clNone));
  EXPECT_DOUBLE_EQ(item->GetCuePosition(ptRamp1), 7);
  EXPECT_DOUBLE_EQ(item->GetCuePosition(ptRamp2), 30.5);
  EXPECT_EQ(item->GetAttributes()->GetValue(QStringLiteral("Mood")), "Happy");
  EXPECT_EQ(LastRequestTexts("getSongInfo", "contents/songList/song/@songId"), QStringList{"s7"});
  // Creating the item is enough to trigger the write-back; the test makes no separate call for it.
  EXPECT_EQ(LastRequestTexts("updateSongs", "contents/songList/song/@songId"), QStringList{"s7"});
  // Compares the order of the written fields as well as their numbers, so a change in either one
  // fails here.
  EXPECT_EQ(LastRequestTexts("updateSongs", "contents/songList/song/field/@id"),
            (QStringList{"103", "102", "144", "111", "21", "12", "22", "31", "32", "35", "17"}));
  // Field 32 is written as the whole number 30, although ramp 2 was read as 30.5.
  EXPECT_EQ(LastRequestTexts("updateSongs", "contents/songList/song/field[@id='32']"), QStringList{"30"});
}

// Stored XML metadata is the item: no ramps from the fields, nothing written back; metadata that is
// no XML is warned about and the file is used.
TEST_F(NexusDatabaseIntegration, StoredMetadataIsTheItem) {
  const Ref<TNexusDatabase> database = Connect();
  // The fields and the stored XML disagree on purpose. The title comes from field 103, not from
  // the XML's "Stored"; the file name also comes from its field, as the XML has none; the ramp
  // field of 5 seconds is ignored, so ramp 1 stays 0.
  fServer.AddSong("s1", {{103, "Title"}, {kFilename, "a.wav"},
                         {kMetadata, R"(<PlaylistItem Class="File" Title="Stored" Duration="12"/>)"},
                         {kRamp1Seconds, "5"}});
  const Ref<IPlaylistItem> item = database->CreatePlaylistItem(QStringLiteral("s1"));
  EXPECT_EQ(item->GetTitle(), "Title");
  EXPECT_DOUBLE_EQ(item->GetCuePosition(ptRamp1), 0);
  EXPECT_EQ(item->AsFile()->GetFilename(), TempPath("audio/a.wav"));
  // Has to be checked before the second song is created, because Commands covers all requests up
  // to now.
  EXPECT_FALSE(Commands().contains("updateSongs"));

  fServer.AddSong("s2", {{kFilename, "b.wav"}, {kMetadata, "not xml"}});
  EXPECT_EQ(database->CreatePlaylistItem(QStringLiteral("s2"))->AsFile()->GetFilename(), TempPath("audio/b.wav"));
  // Exactly one warning: the readable metadata of the first song must not have caused any.
  EXPECT_EQ(LogLines().filter(QStringLiteral("Warning:Error restoring metadata: ")).size(), 1)
      << LogLines().join('\n').toStdString();
}

TEST_F(NexusDatabaseIntegration, ItemFailuresNameTheirCause) {
  const Ref<TNexusDatabase> database = Connect();
  // A failing write-back keeps the item.
  fServer.AddSong("s3", {{103, "Kept"}, {kFilename, "c.wav"}});
  ReplyErrors("updateSongs", {"Read only"});
  // The title proves that the item was built from the fields although the server refused the
  // update; the refusal appears only as a warning naming the song.
  EXPECT_EQ(database->CreatePlaylistItem(QStringLiteral("s3"))->GetTitle(), "Kept");
  EXPECT_TRUE(LogLines().contains(
      QStringLiteral("Warning:Error storing metadata for song s3: Request error: Server replied: \"Read only\"")))
      << LogLines().join('\n').toStdString();
  // A reply without the song is no server error, so the database reports the ID itself as invalid.
  Reply("getSongInfo", "<songList/>");
  EXPECT_EQ(Message([&] { database->CreatePlaylistItem(QStringLiteral("x1")); }), "Invalid song ID: x1");
  // With several errors the first is quoted and the rest follow after a comma, giving "No such
  // song",Gone.
  ReplyErrors("getSongInfo", {"No such song", "Gone"});
  EXPECT_EQ(Message([&] { database->CreatePlaylistItem(QStringLiteral("x1")); }),
            "Request error: Server replied: \"No such song\",Gone");
}

// Another database holds the songs: the item ID pattern with the song ID, the server's ID field
// (cut by the expression's first group when it matches) and the version. The other database here
// is a second scheduling-server database, whose item requests show the IDs.
TEST_F(NexusDatabaseIntegration, SongsOfAnotherDatabaseAreFoundByThePattern) {
  // Stays connected for the whole test and is referred to by its unique ID.
  const Ref<TNexusDatabase> other = Connect([](TNexusDatabase& ioDatabase) {
    ioDatabase.SetMetadataSource(nmsMusicMasterReadOnly);
    ioDatabase.SetCustomCaption(QStringLiteral("Library"));
  });
  struct TCase {
    QString Pattern;
    QString RegEx;
    QString ServerID;
    QString Expected;
  };
  // In the first row the expression cuts "123-B" to 123, so the pattern gives s1/123/radio. In the
  // second "B-123" does not start with digits, so the expression finds nothing and the ID is used
  // whole. An empty pattern requests an empty ID.
  for (const TCase& c : {TCase{"$SONGID/$DBID/$VERSION", "^(\\d+)", "123-B", "s1/123/radio"},
                         TCase{"$DBID", "^(\\d+)", "B-123", "B-123"}, TCase{"", "", "123", ""}}) {
    const Ref<TNexusDatabase> database = Connect([&](TNexusDatabase& ioDatabase) {
      ioDatabase.SetMetadataSource(nmsDatabaseInternalID);
      ioDatabase.SetMetadataDatabase(other->GetUniqueID());
      ioDatabase.SetMetadataDatabaseID(c.Pattern);
      ioDatabase.SetMetadataDatabaseIDRegEx(c.RegEx);
      ioDatabase.SetDefaultVersion(QStringLiteral("radio"));
    });
    // Both lookups get this same reply: first the song is read by its own ID, then the built ID is
    // requested from the other database.
    Reply("getSongInfo", "<songList>" + Song("s1", {{101, c.ServerID}}) + "</songList>");
    // The result is dropped on purpose, whether an item or a failure; only the last request
    // matters, and it shows the ID that was built.
    Message([&] { database->CreatePlaylistItem(QStringLiteral("s1")); });
    EXPECT_EQ(LastRequestTexts("getSongInfo", "contents/songList/song/@songId"), QStringList{c.Expected})
        << c.Pattern.toStdString();
  }
  // The other database is found, but its type offers no lookup by external ID, so the message
  // speaks of the type and not of a missing database.
  const Ref<TNexusDatabase> external = Connect([&](TNexusDatabase& ioDatabase) {
    ioDatabase.SetMetadataSource(nmsDatabaseExternalID);
    ioDatabase.SetMetadataDatabase(other->GetUniqueID());
  });
  Reply("getSongInfo", "<songList>" + Song("s1", {}) + "</songList>");
  EXPECT_EQ(Message([&] { external->CreatePlaylistItem(QStringLiteral("s1")); }),
            "Cannot retrieve by External ID: Invalid database type");
  const Ref<TNexusDatabase> missing = Connect([&](TNexusDatabase& ioDatabase) {
    ioDatabase.SetMetadataSource(nmsDatabaseInternalID);
    // No database in the instance has this ID, so the failure comes from looking up the database
    // and not from the song.
    ioDatabase.SetMetadataDatabase(QStringLiteral("Nexus:nowhere"));
  });
  EXPECT_EQ(Message([&] { missing->CreatePlaylistItem(QStringLiteral("s1")); }),
            "Unable to identify metadata database");
}
// The actions need a scheduling-server database in the instance.
TEST_F(NexusDatabaseIntegration, ActionsWithoutTheDatabaseSayWhy) {
  // This test never calls Connect, so the instance holds no such database. Both actions must still
  // be creatable and fail only when executed.
  for (const char* classID : {"NexusUpdateUnscheduledPositions", "NexusSync"}) {
    const auto action = Supports<IAction>(fInstance->GetFactory()->CreateObjectByClassID(IAction::IID, QString::fromLatin1(classID)));
    ASSERT_TRUE(action) << classID;
    EXPECT_EQ(Message([&] { action->Execute(0, 0); }), "Nexus database not found");
  }
}

}  // namespace
