/*
 * Puts SQL dialect objects through one shared list of operations, ExpectDialectOperations: create
 * a table, insert two rows and read their keys, then make ID tables with and without a key. The
 * SQLite and SQL Server dialects run on a database file in the test's temporary folder, the latter
 * through a connection that rewrites its statements; PostgreSQL and MariaDB run on test servers
 * through a parameterized suite. The dialect key handed to the operations has to match the server
 * behind the connection, since it chooses both the dialect object and the text that creates the
 * table.
 */
#include "DBSchemaCatalogue.h"

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/SQL/ESQLError.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "DB/SQL/TSQLDialect.h"
#include "support/SQLTestServers.h"
#include "support/TestFolders.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

struct TSQLDialectCase {
  std::string Dialect;
  // A function and not a ready string, so the server is asked for only when a test body runs, not
  // while the suite is being registered.
  QString (*Database)();
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TSQLDialectCase, outside the unnamed one below. Without it a failing case would be printed as
// raw bytes.
void PrintTo(const TSQLDialectCase& iCase, std::ostream* oStream) {
  *oStream << iCase.Dialect;
}

namespace {

// Speaks SQL Server's statements to SQLite: records every statement and hands on a version that
// SQLite understands, so that the SQL Server dialect's texts can be run without that server.
class TSQLServerOnSQLiteConnection : public TInterfacedObject, public ISQLConnection {
public:
  explicit TSQLServerOnSQLiteConnection(Ref<ISQLConnection> iSQLite) : fSQLite(std::move(iSQLite)) {}
  Ref<ISQLPreparedStatement> PrepareStatement(const QString& iSQL) override {
    // Recorded before the rewriting, so the test reads the dialect's own text.
    Statements << iSQL;
    QString sqlite = iSQL;
    sqlite.replace(QStringLiteral("SELECT SCOPE_IDENTITY()"), QStringLiteral("SELECT last_insert_rowid()"));
    // This has to come before the next replacement: with the "#" already gone, "CREATE TABLE #"
    // would no longer match and the table would be made a permanent one.
    sqlite.replace(QStringLiteral("CREATE TABLE #"), QStringLiteral("CREATE TEMPORARY TABLE "));
    // Reaches the other statements too: an "INSERT INTO #TEMP..." must name the table as it was
    // created, without the "#".
    sqlite.replace(QStringLiteral("#TEMP"), QStringLiteral("TEMP"));
    return fSQLite->PrepareStatement(sqlite);
  }
  bool PingServer() override { return fSQLite->PingServer(); }
  void SetIsolationLevel(TSQLIsolationLevel iLevel) override { fSQLite->SetIsolationLevel(iLevel); }
  void BeginTransaction() override { fSQLite->BeginTransaction(); }
  void CommitTransaction() override { fSQLite->CommitTransaction(); }
  void RollbackTransaction() override { fSQLite->RollbackTransaction(); }

  QStringList Statements;

private:
  Ref<ISQLConnection> fSQLite;
};

class SQLDialectTest : public TTempFolderTest {
protected:
  QString SQLiteDatabase() { return QStringLiteral("DriverID=SQLite;Database=") + TempPath(QStringLiteral("d.db")); }
};

// Inserted rows give their keys, and temporary ID tables are made with and without a key.
void ExpectDialectOperations(ISQLConnection& iConnection, const QString& iDialect) {
  const std::unique_ptr<TSQLDialect> dialect = TSQLDialect::ForKey(iDialect);
  iConnection
      .PrepareStatement(iDialect == u"pg" ? QStringLiteral("CREATE TABLE keyed (idx SERIAL PRIMARY KEY, name VARCHAR(20))")
                        : iDialect == u"mysql"
                            ? QStringLiteral("CREATE TABLE keyed (idx INT NOT NULL AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20))")
                            : QStringLiteral("CREATE TABLE keyed (idx INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR(20))"))
      ->ExecuteUpdatePrepared();
  // Keys 1 and 2 hold only for a new table, and the CREATE TABLE above fails if "keyed" is already
  // there.
  for (const int expected : {1, 2}) {
    const Ref<ISQLPreparedStatement> insert = dialect->PrepareInsertStatement(
        iConnection, QStringLiteral("idx"), QStringLiteral("INSERT INTO keyed (name) VALUES (:name)"));
    insert->SetStringByName(QStringLiteral("name"), QStringLiteral("row"));
    // The insert is not executed here: GetLastInsertID runs it and returns the key of the new row.
    EXPECT_EQ(dialect->GetLastInsertID(iConnection, *insert), expected);
  }
  for (const bool primaryKey : {true, false}) {
    const QString table = dialect->CreateTempIDTable(iConnection, primaryKey);
    const Ref<ISQLPreparedStatement> insert =
        iConnection.PrepareStatement(QStringLiteral("INSERT INTO %1 (idx) VALUES (7)").arg(table));
    // The first 7 fits either table; the second is the probe: refused by a key, stored as a second
    // row without one.
    insert->ExecuteUpdatePrepared();
    if (primaryKey) {
      EXPECT_THROW(insert->ExecuteUpdatePrepared(), ESQLError) << "the key admits one row per ID";
    } else {
      insert->ExecuteUpdatePrepared();
      EXPECT_EQ(QueryDBValue(iConnection, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), "2");
    }
  }
  // Servers without roles name no user level (PostgreSQL's roles have a test of their own).
  TDBUserLevel level = ulAdmin;
  if (iDialect == u"sqlite" || iDialect == u"mysql") {
    EXPECT_FALSE(dialect->TryReadUserLevel(iConnection, level));
  }
}

TEST_F(SQLDialectTest, SQLiteGivesKeysAndTemporaryTables) {
  const Ref<ISQLConnection> connection = CreateSQLConnection(SQLiteDatabase());
  ExpectDialectOperations(*connection, QStringLiteral("sqlite"));
}

TEST_F(SQLDialectTest, SQLServerAsksForTheStatementsOwnKeyAndMarksTemporaryTables) {
  const Ref<TSQLServerOnSQLiteConnection> connection =
      MakeRef<TSQLServerOnSQLiteConnection>(CreateSQLConnection(SQLiteDatabase()));
  ExpectDialectOperations(*connection, QStringLiteral("mssql"));
  // A trigger's insert into another table must not give its key: no "@@IDENTITY".
  EXPECT_EQ(connection->Statements.filter(QStringLiteral("SELECT SCOPE_IDENTITY()")).size(), 2);
  EXPECT_TRUE(connection->Statements.filter(QStringLiteral("@@IDENTITY")).isEmpty());
  const QStringList created = connection->Statements.filter(QStringLiteral("CREATE TABLE #TEMP"));
  ASSERT_EQ(created.size(), 2);
  static const QRegularExpression shape(QStringLiteral("^CREATE TABLE #TEMP[0-9A-Fa-f]{16} \\(idx INT( PRIMARY KEY)?\\)$"));
  for (const QString& statement : created) EXPECT_TRUE(shape.match(statement).hasMatch()) << statement.toStdString();
  EXPECT_NE(created[0], created[1]);
}

TEST_F(SQLDialectTest, AnUnknownDialectIsRefused) {
  // Keys are matched by letter case: "sqlite" is accepted above, the driver's spelling is not.
  EXPECT_THROW(TSQLDialect::ForKey(QStringLiteral("SQLite")), Exception);
}

class SQLDialectIntegration : public ::testing::TestWithParam<TSQLDialectCase> {};

TEST_P(SQLDialectIntegration, ServerGivesKeysAndTemporaryTables) {
  const QString database = GetParam().Database();
  // An empty connection string fails the test before a connection is tried.
  ASSERT_FALSE(database.isEmpty());
  const Ref<ISQLConnection> connection = CreateSQLConnection(database);
  ExpectDialectOperations(*connection, QString::fromStdString(GetParam().Dialect));
}

INSTANTIATE_TEST_SUITE_P(Servers, SQLDialectIntegration,
                         ::testing::Values(TSQLDialectCase{"pg", &TSQLTestServers::PostgreSQL},
                                           TSQLDialectCase{"mysql", &TSQLTestServers::MariaDB}));

}  // namespace
