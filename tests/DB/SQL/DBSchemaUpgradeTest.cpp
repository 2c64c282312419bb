/*
 * Loads libraries of earlier versions, runs the upgrade on them and checks the versions it
 * reports, the data it moves and the schema it ends with. RunDBUpgradeOn turns a run into a value,
 * so that tests can look at failed runs as well as complete ones. The checks for the version 16
 * library are shared by SQLite and PostgreSQL, while the MariaDB tests start from 22 and 23. The
 * SQLite tests work on a file in the temporary folder, the others on the databases that
 * TSQLTestServers names.
 */
#include "DBSchemaCatalogue.h"
#include "DBSchemaExpectation.h"

#include "Classes/Base/Exception.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "DB/IDBTemplateItemKinds.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/DBSetupProcedures.h"
#include "DB/TDBTemplate.h"
#include "modules/Core/TCoreModule.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"
#include "support/SQLTestServers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the upgrade and gives the versions it reported, or the error it raised.
struct TDBUpgradeRun {
  // In the order reported. A version is reported once its step is done, so a step that fails does
  // not appear here.
  std::vector<int> Versions;
  // Empty when the run raised nothing. After a failure Versions still holds the steps completed
  // before it.
  QString Error;
};

// iBetweenSteps is called from inside the upgrade, after a step has been recorded and before the
// next one begins, so a test can change the data in between.
TDBUpgradeRun RunDBUpgradeOn(const Ref<IInstanceData>& iInstance, ISQLConnection& iConnection,
                             const QString& iDialect, const std::function<void(int)>& iBetweenSteps = {}) {
  TDBUpgradeRun run;
  try {
    // The closing message is checked only when the upgrade returns. If it raises an Exception, the
    // comparison is skipped and the catch below keeps the message for the caller to judge.
    EXPECT_EQ(RunDBUpgrade(iInstance, iConnection, iDialect,
                           [&](int iVersion) {
                             run.Versions.push_back(iVersion);
                             // Most callers pass no function, and calling an empty std::function
                             // would throw.
                             if (iBetweenSteps) iBetweenSteps(iVersion);
                           }),
              "Upgrade completed successfully.");
  } catch (const Exception& error) {
    run.Error = error.Message();
  }
  return run;
}

// What a library upgraded from an earlier version shows: the schema of a new one, except that the
// attributes of items keep the rows that the removal of their station column left, without a key.
void ExpectUpgradedDBSchema(ISQLConnection& iConnection, const QString& iDialect) {
  // Starts from the schema of a new library and changes the one table that differs, so the other
  // tables and the indices are still compared in full.
  TDBSchemaCatalogue expected = ExpectedDBSchemaCatalogue(iDialect);
  // Has to follow the form of the catalogue: sorted columns, the separator, then an empty key,
  // which leaves a space at the end.
  expected.Tables[QStringLiteral("item_attributes")] = QStringLiteral("item name value | ");
  ExpectDBSchemaCatalogue(ReadDBSchemaCatalogue(iConnection, iDialect), expected);
}

// iCondition is the column name as the dialect wants it written: "condition" is a reserved word in
// MySQL and needs backticks there. The count covers rows with another value, so an empty table
// passes as well, and so would a NULL. Where rows must have survived, the caller counts them
// separately.
void ExpectEveryAssignmentDefault(ISQLConnection& iConnection, const QString& iCondition) {
  for (const char* table : {"template_assignment", "musictemplate_assignment", "transitiontemplate_assignment"})
    EXPECT_EQ(QueryDBValue(iConnection, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 <> 'Default'")
                                            .arg(QString::fromLatin1(table), iCondition)),
              "0")
        << table;
}

// One position of an old hour template as the upgraded library holds it.
struct TUpgradedHourPosition {
  // Compared as text with what the item returns, such as "2".
  QString Folder;
  // Is pitUnknown where the old type matched no known one.
  TPlaylistItemType ItemType;
  QString Attributes;  // name=value, by name
};

// The hour template that the upgrade wrote for the old template idx, loaded as the program loads
// one, and what it holds.
void ExpectUpgradedHourTemplate(const Ref<IInstanceData>& iInstance, ISQLConnection& iConnection, int iID,
                                const QString& iName, const QString& iDescription,
                                const std::vector<TUpgradedHourPosition>& iPositions) {
  // The helper runs for several templates, and the trace tells which of them a failure belongs to.
  SCOPED_TRACE(iName.toStdString());
  const Ref<TDBTemplate> hourTemplate = MakeRef<TDBTemplate>(iInstance);
  hourTemplate->LoadFromXML(
      iInstance->GetFactory()
          ->CreateXMLDocumentFromString(
              QueryDBValue(iConnection, QStringLiteral("SELECT xmldata FROM templates WHERE idx=%1").arg(iID)))
          ->GetDocumentElement());
  EXPECT_EQ(hourTemplate->GetName(), iName);
  EXPECT_EQ(hourTemplate->GetDescription(), iDescription);
  // Fatal, because the loop takes its bounds from the template and uses them to index iPositions:
  // a surplus item would read past the end of the vector.
  ASSERT_EQ(hourTemplate->GetCount(), static_cast<int>(iPositions.size()));
  for (int i = 0; i < hourTemplate->GetCount(); ++i) {
    const Ref<IRandomDBTemplateItem> item = Supports<IRandomDBTemplateItem>(hourTemplate->GetItem(i));
    // A position of another kind gives a null reference here, which the following lines would
    // dereference.
    ASSERT_TRUE(item) << "position " << i << " is no random item";
    EXPECT_EQ(item->GetFolder(), iPositions[i].Folder) << i;
    EXPECT_EQ(item->GetItemType(), iPositions[i].ItemType) << i;
    EXPECT_FALSE(item->GetRecursive()) << i;
    // Joins the pairs to one text such as "Genre=Rock,Tempo=fast". A position without attributes
    // gives empty text, which compares equal to a default QString.
    EXPECT_EQ(item->GetAttributes()->Join(QStringLiteral(",")), iPositions[i].Attributes) << i;
  }
}

// The version-16 library: its artist groups, which users made from version 20 on, are added when
// the upgrade reaches 20.
void ExpectV16LibraryUpgrades(const Ref<IInstanceData>& iInstance, ISQLConnection& iConnection,
                              const QString& iDialect) {
  // The fixture has to be in place before the upgrade, since the first step depends on the version
  // stored in it.
  LoadDBFixture(iConnection, QStringLiteral("library-v16.sql"), iDialect);

  const TDBUpgradeRun run = RunDBUpgradeOn(iInstance, iConnection, iDialect, [&](int iVersion) {
    // The callback runs after each step, but the rows may go in only once: after step 20 and
    // before step 21 begins.
    if (iVersion != 20) return;
    // Rows that share an idx form one group, so these three make two groups: A and B under 1, and
    // C under 2.
    for (const char* row : {"INSERT INTO artistgroups (idx, artist) VALUES (1, 'Artist A')",
                            "INSERT INTO artistgroups (idx, artist) VALUES (1, 'Artist B')",
                            "INSERT INTO artistgroups (idx, artist) VALUES (2, 'Artist C')"})
      iConnection.PrepareStatement(QString::fromLatin1(row))->ExecuteUpdatePrepared();
  });
  // Fatal, since after a failed upgrade the queries below would meet an older schema and only hide
  // the real error.
  ASSERT_EQ(run.Error, QString());
  // The starting version 16 is not in the list, because only completed steps are reported.
  EXPECT_EQ(run.Versions, (std::vector<int>{17, 18, 19, 20, 21, 22, 23, 24}));
  EXPECT_EQ(ReadDBSchemaVersion(iConnection), 24);

  // Files move from "item_filenames" into the items, icons into "item_icons".
  EXPECT_EQ(QueryDBValue(iConnection, QStringLiteral("SELECT storage FROM items WHERE idx=1")), "1");
  // The rest of the path is stored relative to the storage, including its folder, as in
  // "rock/one.mp3".
  EXPECT_EQ(QueryDBValue(iConnection, QStringLiteral("SELECT filename FROM items WHERE idx=1")), "rock/one.mp3");
  EXPECT_EQ(QueryDBValue(iConnection, QStringLiteral("SELECT filename FROM items WHERE idx=2")), "jingles/two.wav");
  // An item that had no file ends with NULL and not with empty text, which the IS NULL in the
  // query tells apart.
  EXPECT_EQ(QueryDBValue(iConnection, QStringLiteral("SELECT COUNT(*) FROM items WHERE idx=3 AND filename IS NULL")), "1");
  EXPECT_EQ(QueryDBValue(iConnection, QStringLiteral("SELECT artist FROM items WHERE idx=1")), "Artist A");
  EXPECT_EQ(QueryDBValue(iConnection, QStringLiteral("SELECT filename FROM item_icons WHERE item=1")), "one.png");
  EXPECT_EQ(QueryDBValue(iConnection, QStringLiteral("SELECT data FROM item_icons WHERE item=1")), "iVBORw0KGgo=");
  // Makes sure that items without an icon got no row.
  EXPECT_EQ(QueryDBValue(iConnection, QStringLiteral("SELECT COUNT(*) FROM item_icons")), "1");
  // Rows that differed only by station become one; folder settings without a folder go.
  EXPECT_EQ(QueryDBValue(iConnection, QStringLiteral("SELECT COUNT(*) FROM item_folders")), "2");
  // These counts depend on the rows in the fixture and have to change along with it.
  EXPECT_EQ(QueryDBValue(iConnection, QStringLiteral("SELECT COUNT(*) FROM item_attributes")), "2");
  EXPECT_EQ(QueryDBValue(iConnection, QStringLiteral("SELECT COUNT(*) FROM folder_config")), "1");
  EXPECT_EQ(QueryDBValue(iConnection, QStringLiteral("SELECT COUNT(*) FROM playlist")), "2");
  EXPECT_EQ(QueryDBValue(iConnection, QStringLiteral("SELECT COUNT(*) FROM playlistlog")), "1");
  EXPECT_EQ(QueryDBValue(iConnection, QStringLiteral("SELECT COUNT(*) FROM item_cuemarkers")), "1");

  // Every old position picked one item from a folder: each becomes a random position, an item
  // type no type has the key of reads as any type.
  ExpectUpgradedHourTemplate(iInstance, iConnection, 1, QStringLiteral("Morning"), QStringLiteral("weekday mornings"),
                             {{QStringLiteral("2"), pitMusic, QStringLiteral("Genre=Rock,Tempo=fast")},
                              {QStringLiteral("1"), pitJingle, QString()}});
  // The second template covers the edge cases: a description that is empty and a type that is not
  // known, which is expected as pitUnknown.
  ExpectUpgradedHourTemplate(iInstance, iConnection, 2, QStringLiteral("Night"), QString(),
                             {{QStringLiteral("2"), pitUnknown, QString()}});

  // The groups inserted after step 20 end up as one JSON text in config, an outer array with one
  // inner array for each idx: [A, B] for 1 and [C] for 2.
  EXPECT_EQ(QueryDBValue(iConnection, QStringLiteral("SELECT value FROM config WHERE name='ArtistGroups'")),
            "[[\"Artist A\",\"Artist B\"],[\"Artist C\"]]");
  // Counted first, so that the check of the conditions below does not pass merely because this
  // table is empty.
  EXPECT_EQ(QueryDBValue(iConnection, QStringLiteral("SELECT COUNT(*) FROM template_assignment")), "2");
  ExpectEveryAssignmentDefault(iConnection, QStringLiteral("condition"));
  ExpectUpgradedDBSchema(iConnection, iDialect);
}

// An instance with the modules whose classes hour templates are made of.
class TDBUpgradeTest : public TInstanceTest {
protected:
  // The base class sets up first, then the instance is created with both modules and initialized,
  // so that the classes are known before a template is loaded from XML.
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance({&TCoreModule::ClassInfo(), &TDBLiteModule::ClassInfo()})->Initialize();
  }
};

class DBSchemaUpgradeTest : public TDBUpgradeTest {
protected:
  // The connection is made after the instance is ready. The tests rely on finding an empty
  // database, as some of them create its tables themselves.
  void SetUp() override {
    TDBUpgradeTest::SetUp();
    fConnection = CreateSQLConnection(QStringLiteral("DriverID=SQLite;Database=") + TempPath(QStringLiteral("old.trdb")));
  }
  Ref<ISQLConnection> fConnection;
};

using DBSchemaUpgradeIntegration = TDBUpgradeTest;

TEST_F(DBSchemaUpgradeTest, SQLiteLibraryOfVersion16ReachesTheCurrentSchema) {
  ExpectV16LibraryUpgrades(fInstance, *fConnection, QStringLiteral("sqlite"));
}

// Stops the upgrade at step 21 by a table that is already there, then removes the table and runs
// it again. The first run has to end at 20 with the work of its completed steps intact, and the
// second has to pick up at 21.
TEST_F(DBSchemaUpgradeTest, AFailedStepLeavesTheLastGoodVersionAndTheNextRunGoesOn) {
  LoadDBFixture(*fConnection, QStringLiteral("library-v16.sql"));
  // A table of that name is in the way of the last table that step 21 creates.
  fConnection->PrepareStatement(QStringLiteral("CREATE TABLE item_campaign_entries (x INT)"))->ExecuteUpdatePrepared();

  TDBUpgradeRun run = RunDBUpgradeOn(fInstance, *fConnection, QStringLiteral("sqlite"));
  EXPECT_TRUE(run.Error.startsWith(QStringLiteral("Error upgrading to version 21: SQL Error: \"table item_campaign_entries already exists\"")))
      << run.Error.toStdString();
  // Step 21 raised its error before it could be reported, so the list stops at 20.
  EXPECT_EQ(run.Versions, (std::vector<int>{17, 18, 19, 20}));
  // The stored version decides where the next run begins. If it had moved to 21, that step would
  // be skipped for good.
  EXPECT_EQ(ReadDBSchemaVersion(*fConnection), 20);
  // The result of an earlier step survives the failure: the file name has been in items since it
  // was moved there.
  EXPECT_EQ(QueryDBValue(*fConnection, QStringLiteral("SELECT filename FROM items WHERE idx=1")), "rock/one.mp3");
  // Nothing of the failed step stays: the tables it made before the failure are gone.
  EXPECT_EQ(QueryDBValue(*fConnection, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name='musictemplates'")), "0");

  // With the obstacle gone, step 21 can create all of its tables, which works only if the failed
  // attempt left none of them behind.
  fConnection->PrepareStatement(QStringLiteral("DROP TABLE item_campaign_entries"))->ExecuteUpdatePrepared();
  run = RunDBUpgradeOn(fInstance, *fConnection, QStringLiteral("sqlite"));
  EXPECT_EQ(run.Error, QString());
  EXPECT_EQ(run.Versions, (std::vector<int>{21, 22, 23, 24}));
  // The interrupted upgrade has to reach the same schema as one that ran straight through.
  ExpectUpgradedDBSchema(*fConnection, QStringLiteral("sqlite"));
}

TEST_F(DBSchemaUpgradeTest, WithoutAVersionRowNothingIsUpgraded) {
  // The table exists but has no row, so the version query itself works and finds nothing.
  fConnection->PrepareStatement(QStringLiteral("CREATE TABLE config (name VARCHAR PRIMARY KEY, value VARCHAR)"))
      ->ExecuteUpdatePrepared();
  EXPECT_EQ(RunDBUpgradeOn(fInstance, *fConnection, QStringLiteral("sqlite")).Error, "Cannot retrieve schema version.");
}

// The upgrade of a library that is already current succeeds with the usual closing message, which
// RunDBUpgradeOn checks, and reports no step.
TEST_F(DBSchemaUpgradeTest, ACurrentLibraryIsLeftAsItIs) {
  CreateDBSchema(*fConnection, QStringLiteral("sqlite"));
  const TDBUpgradeRun run = RunDBUpgradeOn(fInstance, *fConnection, QStringLiteral("sqlite"));
  EXPECT_EQ(run.Error, QString());
  EXPECT_TRUE(run.Versions.empty());
}

TEST_F(DBSchemaUpgradeIntegration, PostgreSQLLibraryOfVersion16ReachesTheCurrentSchema) {
  const QString database = TSQLTestServers::PostgreSQL();
  // Without a configured server the test fails here instead of passing without having checked
  // anything.
  ASSERT_FALSE(database.isEmpty());
  ExpectV16LibraryUpgrades(fInstance, *CreateSQLConnection(database), QStringLiteral("pg"));
}

// Begins at 22, so only steps 23 and 24 run. The fixture already contains its artist groups, which
// is why no callback is needed.
TEST_F(DBSchemaUpgradeIntegration, PostgreSQLLibraryOfVersion22TakesItsOwnTwoSteps) {
  const QString database = TSQLTestServers::PostgreSQL();
  ASSERT_FALSE(database.isEmpty());
  const Ref<ISQLConnection> connection = CreateSQLConnection(database);
  LoadDBFixture(*connection, QStringLiteral("library-v22-pg.sql"));
  const TDBUpgradeRun run = RunDBUpgradeOn(fInstance, *connection, QStringLiteral("pg"));
  ASSERT_EQ(run.Error, QString());
  EXPECT_EQ(run.Versions, (std::vector<int>{23, 24}));
  // One artist has quotation marks in the name. Artist "B" has to be stored with a backslash
  // before each mark, or the JSON text would end early.
  EXPECT_EQ(QueryDBValue(*connection, QStringLiteral("SELECT value FROM config WHERE name='ArtistGroups'")),
            "[[\"Artist A\",\"Artist \\\"B\\\"\"],[\"Artist C\"]]");
  EXPECT_EQ(QueryDBValue(*connection, QStringLiteral("SELECT COUNT(*) FROM template_assignment")), "2");
  ExpectEveryAssignmentDefault(*connection, QStringLiteral("condition"));
  EXPECT_EQ(QueryDBValue(*connection, QStringLiteral("SELECT COUNT(*) FROM playlist")), "1");
  ExpectUpgradedDBSchema(*connection, QStringLiteral("pg"));
}

// MySQL is upgraded from version 23 only: at 22 no step runs.
TEST_F(DBSchemaUpgradeIntegration, MariaDBLibraryOfVersion22StaysAndOf23Upgrades) {
  const QString database = TSQLTestServers::MariaDB();
  ASSERT_FALSE(database.isEmpty());
  const Ref<ISQLConnection> connection = CreateSQLConnection(database);
  LoadDBFixture(*connection, QStringLiteral("library-v22-mysql.sql"));
  TDBUpgradeRun run = RunDBUpgradeOn(fInstance, *connection, QStringLiteral("mysql"));
  // Step 23 has no script for this dialect. The upgrade has to stop with an error that names it,
  // not pass over it to step 24.
  EXPECT_EQ(run.Error, "Error upgrading to version 23: Resource db_upgrade_23_mysql not found");
  // The failed attempt must not have changed the stored version.
  EXPECT_EQ(ReadDBSchemaVersion(*connection), 22);

  // Loaded over the same database, this brings the library from 22 to 23 without the upgrade, so
  // that the next run has step 24 alone to do.
  LoadDBFixture(*connection, QStringLiteral("library-v22-mysql-to-23.sql"));
  run = RunDBUpgradeOn(fInstance, *connection, QStringLiteral("mysql"));
  ASSERT_EQ(run.Error, QString());
  EXPECT_EQ(run.Versions, (std::vector<int>{24}));
  ExpectEveryAssignmentDefault(*connection, QStringLiteral("`condition`"));
  ExpectUpgradedDBSchema(*connection, QStringLiteral("mysql"));
}

// MySQL commits every table change at once, so a step that failed midway left part of its work:
// running it again finishes it.
TEST_F(DBSchemaUpgradeIntegration, MariaDBStepRunsAgainOverItsOwnPartialResult) {
  const QString database = TSQLTestServers::MariaDB();
  ASSERT_FALSE(database.isEmpty());
  const Ref<ISQLConnection> connection = CreateSQLConnection(database);
  LoadDBFixture(*connection, QStringLiteral("library-v22-mysql.sql"));
  LoadDBFixture(*connection, QStringLiteral("library-v22-mysql-to-23.sql"));
  // Leaves the tables in different states: template_assignment has both the column and the new
  // key, musictemplate_assignment only the column, transitiontemplate_assignment neither, and
  // items has one of its level columns. The step has to complete each of them without stumbling
  // over what is already there.
  for (const char* partial :
       {"ALTER TABLE template_assignment ADD COLUMN `condition` VARCHAR(32) NOT NULL DEFAULT 'Default'",
        "ALTER TABLE template_assignment DROP PRIMARY KEY, ADD PRIMARY KEY (station, subplaylist, `condition`, weekday, hour)",
        "ALTER TABLE musictemplate_assignment ADD COLUMN `condition` VARCHAR(32) NOT NULL DEFAULT 'Default'",
        "ALTER TABLE items ADD COLUMN level_peak REAL"})
    connection->PrepareStatement(QString::fromLatin1(partial))->ExecuteUpdatePrepared();
  const TDBUpgradeRun run = RunDBUpgradeOn(fInstance, *connection, QStringLiteral("mysql"));
  ASSERT_EQ(run.Error, QString());
  EXPECT_EQ(ReadDBSchemaVersion(*connection), 24);
  ExpectEveryAssignmentDefault(*connection, QStringLiteral("`condition`"));
  // Comparing the whole schema shows that the keys and columns left open above were added too.
  ExpectUpgradedDBSchema(*connection, QStringLiteral("mysql"));
}

}  // namespace
