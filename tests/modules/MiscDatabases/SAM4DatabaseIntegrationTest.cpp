/*
 * Runs a database that reads songs from an SQL table named songlist against two kinds of server,
 * PostgreSQL and MariaDB. SetUp picks the server from the test parameter, creates the table and
 * fills in four songs whose odd titles and cue texts serve the later checks. NewSAM4 turns the
 * server's connection string into the separate fields the database is configured with, and the
 * tests then activate it. One test covers browsing, items, searching and lookup by file; the other
 * covers passwords with characters that have a meaning in connection strings.
 */
#include "TMiscDatabasesTest.h"

#include "support/AudioFixtures.h"
#include "support/SQLTestServers.h"

#include "Classes/Instance/ISQLDatabase.h"
#include "modules/MiscDatabases/TSAM4Database.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/Exception.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "Classes/SQL/TSQLConnectionString.h"

#include <gtest/gtest.h>

namespace {

// The song table of SAM Broadcaster 4 on each test server.
class SAM4DatabaseIntegration : public TMiscDatabasesTest, public testing::WithParamInterface<const char*> {
protected:
  void SetUp() override {
    TMiscDatabasesTest::SetUp();
    // "PG" selects PostgreSQL and every other parameter MariaDB, so a third server would need its
    // own case here.
    const bool pg = QString::fromLatin1(GetParam()) == u"PG";
    fServer = pg ? TSQLTestServers::PostgreSQL() : TSQLTestServers::MariaDB();
    // Without a connection string there is nothing to test against, so SetUp stops here and the
    // test body is not run.
    ASSERT_FALSE(fServer.isEmpty());
    TAudioFixture fixture;
    fixture.Seconds = 0.2;
    fAudio = AudioFixturePath(fixture);
    ASSERT_FALSE(fAudio.isEmpty());
    // This connection belongs to the test alone. It prepares the table before a database object
    // exists and is released when SetUp returns.
    const Ref<ISQLConnection> connection = CreateSQLConnection(fServer);
    connection
        ->PrepareStatement(
            "CREATE TABLE songlist (ID INTEGER PRIMARY KEY, artist VARCHAR(100), title VARCHAR(100), "
            "filename VARCHAR(255), duration INTEGER, info VARCHAR(100), xfade VARCHAR(100))")
        ->ExecuteUpdatePrepared();
    // Durations and cue values are in milliseconds, while items report seconds: 200000 becomes
    // 200. The last column holds cue points as "key=value" pairs joined by "&"; in
    // "c=1500&f=240000" the c is read as cue-in 1.5 and the f as fade-out 240.
    const struct {
      int ID;
      const char* Artist;
      const char* Title;
      const char* File;
      int Duration;
      const char* Info;
      const char* CrossFade;
    } songs[] = {{1, "Band", "Zebra", "zebra.wav", 200000, "loud", "c=1500&f=240000"},
                 {2, "Band", "100% Pure", "pure.wav", 3000, "", "i=500"},
                 {3, "Alone", "Apple", "apple.wav", 1500, "", ""},
                 {4, "Band", "Under_score", "under.wav", 1000, "", ""}};
    for (const auto& song : songs) {
      const Ref<ISQLPreparedStatement> insert = connection->PrepareStatement(
          "INSERT INTO songlist (ID, artist, title, filename, duration, info, xfade) VALUES (?, ?, ?, ?, ?, "
          "?, ?)");
      // Parameters count from 1, in the order of the column list in the statement.
      insert->SetInt(1, song.ID);
      insert->SetString(2, song.Artist);
      insert->SetString(3, song.Title);
      // Only Zebra points to the real audio file, which makes it the one row that a lookup by
      // fAudio can find. The other rows get paths in the temporary folder where no file is
      // created.
      insert->SetString(4, QString::fromLatin1(song.File) == u"zebra.wav" ? fAudio : TempPath(song.File));
      insert->SetInt(5, song.Duration);
      insert->SetString(6, song.Info);
      insert->SetString(7, song.CrossFade);
      insert->ExecuteUpdatePrepared();
    }
  }
  // Returns the database configured but not yet active, so that tests can look at it before it
  // connects. The password is a parameter instead of coming from fServer; the tests expect to
  // connect with different ones, so the server must accept this user whatever the password.
  Ref<TSAM4Database> NewSAM4(const QString& iPassword) {
    const TSQLConnectionString server(fServer);
    const auto database = Supports<TSAM4Database>(NewDatabase("SAM4"));
    database->SetField("Protocol", server.Value("DriverID"));
    // The database takes server and port as one "server:port" text, which appears again in its
    // unique ID and caption.
    database->SetField("Host", server.Value("Server") + ':' + server.Value("Port"));
    database->SetField("Database", server.Value("Database"));
    database->SetField("User", server.Value("User_name"));
    database->SetField("Password", iPassword);
    return database;
  }

  QString fServer;
  QString fAudio;
};

TEST_P(SAM4DatabaseIntegration, SongsAreBrowsedFoundAndMadeIntoItems) {
  const auto database = NewSAM4({});
  // Before activation there is no connection to hand out, and asking for one throws instead of
  // returning an empty reference.
  EXPECT_THROW(Supports<ISQLDatabase>(database)->GetConnection(), Exception);
  database->SetActiveSync();
  ASSERT_EQ(database->GetState(), dsConnected) << database->GetErrorMessage().toStdString();
  EXPECT_TRUE(Supports<ISQLDatabase>(database)->GetConnection());
  const TSQLConnectionString server(fServer);
  EXPECT_EQ(database->GetUniqueID(),
            "SAM4:" + server.Value("Server") + ':' + server.Value("Port") + ':' + server.Value("Database"));
  EXPECT_EQ(database->GetCaption(),
            "SAM Broadcaster v4 (" + server.Value("Server") + ':' + server.Value("Port") + ')');
  EXPECT_TRUE(database->GetCapabilities().Contains(dcReverseLookup));

  EXPECT_EQ(Children(database, 0), QStringList{"129 Artists"});
  EXPECT_EQ(Children(database, 129), (QStringList{"130 Alone", "130 Band"}));
  // Songs sort by title, with the row's ID in brackets. The duration of 3000 milliseconds shows as
  // "=3", and Apple is absent because its artist is "Alone".
  EXPECT_EQ(Children(database, 130, "Band"),
            (QStringList{"1 100% Pure[2]=3", "1 Under_score[4]=1", "1 Zebra[1]=200"}));

  const Ref<IPlaylistItem> zebra = database->CreatePlaylistItem("1");
  EXPECT_EQ(Supports<IFilePlaylistItem>(zebra)->GetFilename(), fAudio);
  EXPECT_EQ(zebra->GetArtist(), "Band");
  EXPECT_EQ(zebra->GetTitle(), "Zebra");
  EXPECT_DOUBLE_EQ(zebra->GetDuration(), 200);
  EXPECT_EQ(zebra->GetComment(), "loud");
  EXPECT_DOUBLE_EQ(zebra->GetCuePosition(ptCueIn), 1.5);
  EXPECT_DOUBLE_EQ(zebra->GetCuePosition(ptFadeOut), 240);
  // The cue text of this row has no "i" entry, and a cue point that isn't given reads as 0. Row 2
  // has "i=500", which gives 0.5 for the same cue point below.
  EXPECT_EQ(zebra->GetCuePosition(ptRamp1), 0);
  // Unlike the items of the on-the-fly and iTunes databases, these don't carry the unique ID of
  // the database they came from.
  EXPECT_TRUE(zebra->GetDatabase().isEmpty());
  EXPECT_DOUBLE_EQ(database->CreatePlaylistItem("2")->GetCuePosition(ptRamp1), 0.5);

  // "%" works as a wildcard in a term: "0%P" finds "100% Pure" although a space stands before the
  // P, and "%" alone finds every song. "Alone" matches an artist, and hits are sorted by title.
  const struct {
    const char* Term;
    QStringList Titles;
  } searches[] = {{"", {"100% Pure", "Apple", "Under_score", "Zebra"}},
                  {"%", {"100% Pure", "Apple", "Under_score", "Zebra"}},
                  {"0%P", {"100% Pure"}},
                  {"r_s", {"Under_score"}},
                  {"Alone", {"Apple"}},
                  {"nothing", {}}};
  for (const auto& search : searches) EXPECT_EQ(Search(database, search.Term), search.Titles) << search.Term;

  EXPECT_EQ(database->ReverseLookup(fAudio)->GetTitle(), "Zebra");
  // A path that no row holds gives an empty reference, not an exception, in contrast to an unknown
  // ID.
  EXPECT_FALSE(database->ReverseLookup(TempPath("unknown.wav")));
  // Written as try and catch because the text of the message is checked too, which EXPECT_THROW
  // can't do.
  try {
    database->CreatePlaylistItem("99");
    // Reached only when the call above didn't throw; without it a missing exception would pass
    // unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Invalid id: 99");
  }
  EXPECT_THROW(database->CreatePlaylistItem("abc"), Exception);
  // Nothing else writes to the other product's table; a statement of the station's own does.
  database->ExecuteSQL("UPDATE songlist SET title='Zebra Remix' WHERE ID=1");
  // The new title shows up without reconnecting, so an item is made from the current row and not
  // from a list read at the start.
  EXPECT_EQ(database->CreatePlaylistItem("1")->GetTitle(), "Zebra Remix");
}

// Quotes and ";" in a password stay part of it: they neither break the connection nor choose
// another database.
TEST_P(SAM4DatabaseIntegration, APasswordWithQuotesAndSemicolonsStaysOnePassword) {
  // If "x;Database=elsewhere" were put in unquoted, the password would end at "x" and a second
  // Database entry would follow. The last password tries the same by closing a double quote first.
  for (const char* password : {"it's", "a\"b", "x;Database=elsewhere", "x\";Database=\"elsewhere"}) {
    const auto database = NewSAM4(password);
    // Parsing the built string again shows whether the quoting holds: both the password and the
    // database name must come back unchanged.
    const TSQLConnectionString settings(database->ConnectionString());
    EXPECT_EQ(settings.Value("Password"), password);
    EXPECT_EQ(settings.Value("Database"), TSQLConnectionString(fServer).Value("Database")) << password;
    database->SetActiveSync();
    ASSERT_EQ(database->GetState(), dsConnected) << password << database->GetErrorMessage().toStdString();
    // Finding a row of songlist proves that the session reached the database prepared in SetUp.
    EXPECT_EQ(Search(database, "Apple"), QStringList{"Apple"});
    database->SetActive(false);
  }
}

// Runs both tests once per value. SetUp compares with "PG", so "MySQL" leads to the MariaDB
// server.
INSTANTIATE_TEST_SUITE_P(Servers, SAM4DatabaseIntegration, testing::Values("PG", "MySQL"));

}  // namespace
