/*
 * Builds a small SQLite library in a temporary file, has CloneDatabase copy it into another
 * database, and compares the two. The fixture seeds the source by plain SQL and hands the clone a
 * separate connection object on the same file. The copy test runs once for each dialect and
 * reopens the copy by a connection string, so its checks do not depend on the clone's own
 * connection. It looks at the copy twice: by row counts in SQL and by the replies of a database
 * backend. The refusal test runs once and needs no server.
 */
#include "DB/TDBTest.h"

#include "Classes/SQL/SQLConnectionFactory.h"
#include "Classes/SQL/TSQLConnectionString.h"
#include "DB/SQL/DBClone.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/SQLDBBackends.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "support/SQLTestServers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

// A library with rows in every kind of table, keys with gaps, an icon, and hours and log entries
// before and after 1 June 2024.
const char* const kCloneSeed[] = {
    "INSERT INTO stations (name) VALUES ('North')",
    "INSERT INTO storages (name, description, defaultLocation) VALUES ('Music', 'Songs', '/srv/music')",
    "INSERT INTO folders (name, parent) VALUES ('Rock', NULL)",
    "INSERT INTO items (idx, title, storage, filename, duration) VALUES (1, 'One', 1, '/one.wav', 180.5)",
    "INSERT INTO items (idx, title, storage, filename) VALUES (7, 'Seven', 1, '/seven.wav')",
    "INSERT INTO item_folders (item, folder) VALUES (7, 1)",
    "INSERT INTO item_attributes (item, name, value) VALUES (7, 'Mood', 'calm')",
    "INSERT INTO item_icons (item, filename, data) VALUES (7, 'seven.png', 'AP8Q')",
    "INSERT INTO item_campaigns (item, campaign, description, not_before) VALUES (7, 1, 'Spring', '2024-03-01 00:00:00')",
    "INSERT INTO item_campaign_stations (item, campaign, station) VALUES (7, 1, 2)",
    "INSERT INTO item_campaign_entries (item, campaign, weekday, hour, block) VALUES (7, 1, 1, 7, 2)",
    "INSERT INTO playlist (station, subplaylist, slot, pos, item) VALUES (1, 0, '2024-05-01 10:00:00', 0, 7)",
    "INSERT INTO playlist (station, subplaylist, slot, pos, item) VALUES (1, 0, '2024-07-01 10:00:00', 0, 7)",
    "INSERT INTO playlist (station, subplaylist, slot, pos, item) VALUES (1, 0, '2024-07-01 10:00:00', 1, 1)",
    "INSERT INTO playlist_info (station, subplaylist, slot, version) VALUES (1, 0, '2024-07-01 10:00:00', 3)",
    "INSERT INTO playlistlog (starttime, station, studio, item, uniqueid, duration) VALUES ('2024-05-01 10:00:00', 2, 'A', 7, 'p1', 12.5)",
    "INSERT INTO playlistlog (starttime, station, studio, item, uniqueid) VALUES ('2024-07-01 10:00:00', 2, 'B', 7, 'p2')",
    "INSERT INTO templates (name, description, xmldata) VALUES ('Morning', '', '<Template/>')",
};

// The order here is the order of the text TableCounts builds. The names go into the SQL as they
// stand, so only plain table names belong here.
const char* const kClonedTables[] = {"config",   "stations",           "folders",         "items",
                                     "item_folders", "item_attributes", "item_icons",     "item_campaigns",
                                     "item_campaign_stations", "item_campaign_entries", "playlist",
                                     "playlist_info", "playlistlog", "templates"};

// Puts the counts into one line, such as "... playlist=3 playlist_info=1 ...", so that a single
// comparison covers these tables and a failure shows which one differs.
QString TableCounts(ISQLConnection& iConnection) {
  QStringList counts;
  for (const char* table : kClonedTables) {
    const Ref<ISQLResultSet> rows =
        iConnection.PrepareStatement(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table))->ExecuteQueryPrepared();
    // COUNT(*) gives one row even for an empty table, so the result of First needs no check.
    // Columns count from 1.
    rows->First();
    counts << QString::fromLatin1(table) + u'=' + rows->GetString(1);
  }
  return counts.join(u' ');
}

class DBCloneTest : public TDBTest {
protected:
  void SetUp() override {
    TDBTest::SetUp();
    const Ref<ISQLConnection> library =
        TDBConnectionLite::CreateConnection(TempPath(QStringLiteral("source.trdb")), {}, {});
    // The schema must exist before the seed runs. The ID it returns is the one fSource has to
    // carry for this file.
    fSourceID = CreateDBSchema(*library, QStringLiteral("sqlite"));
    // The statements run in array order, because later rows name the keys of earlier ones, such as
    // item 7 and folder 1.
    for (const char* statement : kCloneSeed)
      library->PrepareStatement(QString::fromLatin1(statement))->ExecuteUpdatePrepared();
    fSource = MakeRef<TDBConnectionLite>(Instance());
    fSource->SetFilename(TempPath(QStringLiteral("source.trdb")));
    fSource->SetDatabaseID(fSourceID);
  }
  void TearDown() override {
    // The connection was made on Instance(), so the fixture lets go of it before the base class
    // takes its own set-up down.
    fSource = {};
    TDBTest::TearDown();
  }

  // The target of the dialect on a throw-away server, and a connection string that opens it; false
  // (with the test failed) when the server is missing.
  bool MakeTarget(const QString& iDialect, TDBCloneTarget& oTarget, QString& oConnectionString) {
    // The dialect name doubles as the target type, so the test parameters must be spelled as
    // CloneDatabase expects them.
    oTarget.Type = iDialect;
    if (iDialect == u"sqlite") {
      oTarget.Database = TempPath(QStringLiteral("copy.trdb"));
      oConnectionString = QStringLiteral("DriverID=SQLite;Database=") + oTarget.Database;
      return true;
    }
    // Any dialect other than "sqlite" and "pg" ends up here as MariaDB; "mysql" is the one the
    // suite passes.
    oConnectionString = iDialect == u"pg" ? TSQLTestServers::PostgreSQL() : TSQLTestServers::MariaDB();
    if (oConnectionString.isEmpty()) return false;
    // The clone gets the separate parts while the test later opens the whole string. Both must
    // lead to the same database, or the counts would be taken from the wrong one.
    const TSQLConnectionString parts(oConnectionString);
    oTarget.Database = parts.Value(QStringLiteral("Database"));
    oTarget.User = parts.Value(QStringLiteral("User_name"));
    oTarget.Password = parts.Value(QStringLiteral("Password"));
    // A PostgreSQL host names its port; the others take it as an extra option.
    if (iDialect == u"pg") {
      oTarget.Host = parts.Value(QStringLiteral("Server")) + u':' + parts.Value(QStringLiteral("Port"));
    } else {
      oTarget.Host = parts.Value(QStringLiteral("Server"));
      // A port of 3306 becomes "Port=3306;".
      oTarget.ExtraOptions = QStringLiteral("Port=") + parts.Value(QStringLiteral("Port")) + u';';
    }
    return true;
  }

  QString fSourceID;
  Ref<TDBConnectionLite> fSource;
};

// A class of its own for the dialect parameter, so that tests written on DBCloneTest itself are
// not repeated for each server.
class DBClone : public DBCloneTest, public ::testing::WithParamInterface<const char*> {};

// The copy holds what the source holds (hours and log from their dates on), reports the rows it
// copied, opens as a library of the new ID, and numbers new rows after the copied keys.
TEST_P(DBClone, CopiesTheLibraryIntoANewDatabase) {
  const QString dialect = QString::fromLatin1(GetParam());
  TDBCloneTarget target;
  QString targetString;
  ASSERT_TRUE(MakeTarget(dialect, target, targetString));
  TDBCloneOptions options;
  // Of the three seeded playlist rows, the one of 1 May falls before this date and the two of 1
  // July after it.
  options.PlaylistsFrom = EncodeDate(2024, 6, 1);
  options.NewDatabaseID = QStringLiteral("{0D5C2A4E-1111-4222-8333-944455556666}");
  const std::int64_t copied = CloneDatabase(fSource, target, options, {});

  const Ref<ISQLConnection> source =
      CreateSQLConnection(QStringLiteral("DriverID=SQLite;Database=") + TempPath(QStringLiteral("source.trdb")));
  const Ref<ISQLConnection> copy = CreateSQLConnection(targetString);
  QString expected = TableCounts(*source);
  // Only the playlist count changes. The "=" keeps the replacement away from playlist_info and
  // playlistlog, and the log count stays because no date is set for the log here. A change to the
  // seeded playlist rows must be followed in this text.
  expected.replace(QStringLiteral("playlist=3"), QStringLiteral("playlist=2"));
  EXPECT_EQ(TableCounts(*copy), expected);
  // Every row of every table: the library's initial settings and sub-playlists, and the seed.
  std::int64_t total = 0;
  // Counted in the copy, not the source, so the hour left out by date is not expected in the
  // reported number. A table that the clone copies but this list lacks would make the total too
  // small once it holds rows.
  for (const char* table : {"config", "stations", "station_config", "folders", "folder_config", "storages", "items",
                            "item_folders", "item_attributes", "item_cuemarkers", "item_cuedata",
                            "item_containercontent", "item_icons", "item_restrictions", "item_campaigns",
                            "item_campaign_stations", "item_campaign_regions", "item_campaign_entries", "playlist",
                            "playlist_info", "playlist_attributes", "subplaylists", "templates", "musictemplates",
                            "transitiontemplates", "template_assignment", "musictemplate_assignment",
                            "transitiontemplate_assignment", "playlistlog"}) {
    const Ref<ISQLResultSet> rows =
        copy->PrepareStatement(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table))->ExecuteQueryPrepared();
    rows->First();
    total += rows->GetValue(1).toLongLong();
  }
  EXPECT_EQ(copied, total);

  const Ref<ISQLDBBackend> copyBackend = CreateSQLDBBackend(Instance(), copy, dialect);
  const Ref<ISQLDBBackend> sourceBackend = CreateSQLDBBackend(Instance(), source, QStringLiteral("sqlite"));
  // The reply is a JSON string, hence the quotes around the ID.
  EXPECT_EQ(copyBackend->ProcessRequest2("GET", "/config/dbid", "1")->AsJSon(false, false),
            "\"" + options.NewDatabaseID + "\"");
  // The same request goes to both backends, so a value that one dialect stores or returns
  // differently shows up as different JSON.
  for (const char* path : {"/stations", "/storages", "/items/7/campaigns", "/items/7/history", "/folders"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(copyBackend->ProcessRequest2("GET", path, "2")->AsJSon(false, false),
              sourceBackend->ProcessRequest2("GET", path, "2")->AsJSon(false, false));
  }
  const Ref<ISQLResultSet> icon =
      copy->PrepareStatement(QStringLiteral("SELECT filename, data FROM item_icons WHERE item=7"))->ExecuteQueryPrepared();
  ASSERT_TRUE(icon->First());
  EXPECT_EQ(icon->GetString(1) + u' ' + icon->GetMemo(2), "seven.png AP8Q");
  // New rows take the keys after the copied ones.
  TDBRequest request;
  request.Method = QStringLiteral("POST");
  request.Document = QStringLiteral("/stations");
  request.UploadDocument = JSONToPersistentStorage(QStringLiteral(R"({"Name":"South"})"));
  EXPECT_EQ(copyBackend->ProcessRequest(request, {})->AsJSon(false, false), R"({"ID":"3","Name":"South"})");
  // Names no key, so the database itself must pick it. The copied keys are 1 and 7, so 8 is
  // expected, not 3 as the row count would suggest. Where a PostgreSQL key comes from a sequence,
  // inserting explicit keys does not advance it, so a copy has to move it on.
  copy->PrepareStatement(QStringLiteral("INSERT INTO items (title) VALUES ('Next')"))->ExecuteUpdatePrepared();
  const Ref<ISQLResultSet> next =
      copy->PrepareStatement(QStringLiteral("SELECT idx FROM items WHERE title='Next'"))->ExecuteQueryPrepared();
  ASSERT_TRUE(next->First());
  EXPECT_EQ(next->GetInt(1), 8);
}

// The copy makes a library file anew: the source's own file, by whatever name, is refused before
// anything is touched, as is a kind of database the program does not know.
TEST_F(DBCloneTest, RefusesTheSourceFileAndUnknownTargets) {
  ASSERT_TRUE(QFile::link(TempPath(QStringLiteral("source.trdb")), TempPath(QStringLiteral("link.trdb"))));
  // The folder must exist for the path through "sub/.." to resolve.
  ASSERT_TRUE(QDir().mkpath(TempPath(QStringLiteral("sub"))));
  // Three spellings of one file: comparing the names as text would catch only the first.
  for (const QString& name : {TempPath(QStringLiteral("source.trdb")), TempPath(QStringLiteral("sub/../source.trdb")),
                              TempPath(QStringLiteral("link.trdb"))}) {
    SCOPED_TRACE(name.toStdString());
    // The message repeats the name as it was given, not the file it resolves to.
    EXPECT_EQ(FailureOf([&] { CloneDatabase(fSource, {.Type = QStringLiteral("sqlite"), .Database = name}, {}, {}); }),
              "The copy cannot be written over the database it copies: " + name);
  }
  EXPECT_EQ(FailureOf([&] { CloneDatabase(fSource, {.Type = QStringLiteral("oracle")}, {}, {}); }),
            "Invalid target type: oracle");
  // Type names are case-sensitive: "sqlite" is known, "SQLite" is not.
  EXPECT_EQ(FailureOf([&] { CloneDatabase(fSource, {.Type = QStringLiteral("SQLite")}, {}, {}); }),
            "Invalid target type: SQLite");
  // Read through a new connection after all the refusals: the two seeded items show that the
  // source file was not made anew.
  const Ref<ISQLResultSet> items =
      TDBConnectionLite::CreateConnection(TempPath(QStringLiteral("source.trdb")), {}, {})
          ->PrepareStatement(QStringLiteral("SELECT COUNT(*) FROM items"))
          ->ExecuteQueryPrepared();
  ASSERT_TRUE(items->First());
  EXPECT_EQ(items->GetInt(1), 2);
}

// The dialect becomes the end of the test name, as in
// Servers/DBClone.CopiesTheLibraryIntoANewDatabase/pg, so one server can be picked by filter.
// GoogleTest needs these names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Servers, DBClone, ::testing::Values("sqlite", "pg", "mysql"),
                         [](const ::testing::TestParamInfo<const char*>& iInfo) { return std::string(iInfo.param); });

}  // namespace
