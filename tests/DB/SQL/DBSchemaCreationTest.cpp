/*
 * Runs the database setup on an empty SQLite file, a PostgreSQL database and a MariaDB database,
 * and puts each through the same checks. ExpectNewDBSchema first compares the stored values with
 * what the setup returned, then the whole catalogue with the one expected for the dialect. The
 * tests themselves supply only a connection string and a dialect key.
 */
#include "DBSchemaCatalogue.h"
#include "DBSchemaExpectation.h"

#include "Classes/Base/GUIDText.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/DBSetupProcedures.h"
#include "support/SQLTestServers.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A new library on an empty database of each kind holds the whole schema, its version, an ID of
// its own and the first station.
void ExpectNewDBSchema(const QString& iConnectionString, const QString& iDialect) {
  // Without a connection string the test fails rather than being skipped.
  ASSERT_FALSE(iConnectionString.isEmpty());
  const Ref<ISQLConnection> connection = CreateSQLConnection(iConnectionString);
  const TDBSetupResult result = RunDBSetup(*connection, iDialect);
  EXPECT_EQ(result.Message, "Setup completed successfully.");

  // The version is written out here, so a new schema version needs this text changed as well.
  EXPECT_EQ(QueryDBValue(*connection, QStringLiteral("SELECT value FROM config WHERE name='schemaversion'")), "24");
  const QString databaseID = QueryDBValue(*connection, QStringLiteral("SELECT value FROM config WHERE name='dbid'"));
  EXPECT_EQ(databaseID, result.DatabaseID);
  TGUID parsed;
  EXPECT_TRUE(TryStringToGUID(databaseID, parsed)) << databaseID.toStdString();
  EXPECT_EQ(QueryDBValue(*connection, QStringLiteral("SELECT COUNT(*) FROM stations")), "1");
  EXPECT_EQ(QueryDBValue(*connection, QStringLiteral("SELECT name FROM stations WHERE idx=1")), "Default");
  EXPECT_EQ(ReadDBSchemaVersion(*connection), kDBSchemaVersion);
  ExpectDBSchemaCatalogue(ReadDBSchemaCatalogue(*connection, iDialect), ExpectedDBSchemaCatalogue(iDialect));
}

// Supplies TempPath to the SQLite test. The server tests need a suite name of their own, as
// GoogleTest does not allow TEST and TEST_F in one suite.
class DBSchemaCreationTest : public TTempFolderTest {};

TEST_F(DBSchemaCreationTest, NewSQLiteFileHoldsTheWholeSchema) {
  ExpectNewDBSchema(QStringLiteral("DriverID=SQLite;Database=") + TempPath(QStringLiteral("library.trdb")),
                    QStringLiteral("sqlite"));
}

TEST(DBSchemaCreationIntegration, NewPostgreSQLDatabaseHoldsTheWholeSchema) {
  ExpectNewDBSchema(TSQLTestServers::PostgreSQL(), QStringLiteral("pg"));
}

TEST(DBSchemaCreationIntegration, NewMariaDBDatabaseHoldsTheWholeSchemaWithIndexPrefixes) {
  // MariaDB goes through the "mysql" dialect.
  ExpectNewDBSchema(TSQLTestServers::MariaDB(), QStringLiteral("mysql"));
}

}  // namespace
