#include "Classes/SQL/ESQLError.h"
#include "Classes/SQL/ISQLQueryAhead.h"
#include "Classes/SQL/SQLConnectionFactory.h"

#include "SQLStatementTable.h"
#include "support/SQLTestServers.h"

#include <QElapsedTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include <string>

struct TSQLServerCase {
  std::string Name;
  QString (*Database)();
  const char* UniqueViolationText;
};

void PrintTo(const TSQLServerCase& iCase, std::ostream* oStream) {
  *oStream << iCase.Name;
}

namespace {

// A PostgreSQL database reached through the PostgreSQL ODBC driver (registered as "PostgreSQL
// Unicode"), which reports booleans as booleans and, preparing on the client, leaves typing NULL
// parameters to the server.
QString SQLODBCDatabase() {
  QString connection = TSQLTestServers::PostgreSQL();
  if (connection.isEmpty()) return connection;
  return connection.replace(QStringLiteral("DriverID=PG"),
                            QStringLiteral("DriverID=ODBC;ODBCDriver=PostgreSQL Unicode;"
                                           "ODBCAdvanced=\"BoolsAsChar=0;UseServerSidePrepare=0\""));
}

}  // namespace

class SQLServerIntegration : public ::testing::TestWithParam<TSQLServerCase> {
protected:
  void SetUp() override {
    fConnectionString = GetParam().Database();
    ASSERT_FALSE(fConnectionString.isEmpty());
  }
  QString fConnectionString;
};

TEST_P(SQLServerIntegration, RunsTheStatementTable) {
  RunSQLStatementTable(fConnectionString, GetParam().UniqueViolationText);
}

TEST_P(SQLServerIntegration, ServesOneConnectionFromSeveralThreads) {
  RunSQLFromOtherThreads(fConnectionString);
}

TEST_P(SQLServerIntegration, CommitsAtEveryIsolationLevelAndKeepsFetchedRows) {
  RunSQLTransactionsAndResultCopies(fConnectionString);
}

TEST_P(SQLServerIntegration, RunsQueriesSentAheadInTheOrderSent) {
  RunSQLQueriesSentAhead(fConnectionString);
}

TEST_P(SQLServerIntegration, ReportsServerErrorsAndConflicts) {
  // Bad credentials or database: the server's text, from CreateSQLConnection.
  try {
    CreateSQLConnection(fConnectionString + QStringLiteral(";Database=nosuchdatabase"));
    ADD_FAILURE() << "connected to a missing database";
  } catch (const ESQLError& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("nosuchdatabase"))) << error.what();
  }

  // Two serializable transactions that both read and then write what the other read: one of them
  // fails as a serialisation conflict, which callers may run again.
  const Ref<ISQLConnection> first = CreateSQLConnection(fConnectionString + QStringLiteral(";LockTimeout=1"));
  const Ref<ISQLConnection> second =
      CreateSQLConnection(fConnectionString + QStringLiteral(";LockTimeout=1"));
  first->PrepareStatement(QStringLiteral("CREATE TABLE slot (idx INTEGER PRIMARY KEY, n INTEGER)"))
      ->ExecuteUpdatePrepared();
  first->PrepareStatement(QStringLiteral("INSERT INTO slot VALUES (1, 0), (2, 0)"))->ExecuteUpdatePrepared();
  bool conflict = false;
  try {
    for (const auto& connection : {first, second}) {
      connection->SetIsolationLevel(ilSerializable);
      connection->BeginTransaction();
      connection->PrepareStatement(QStringLiteral("SELECT SUM(n) FROM slot"))->ExecuteQueryPrepared();
    }
    first->PrepareStatement(QStringLiteral("UPDATE slot SET n = n + 1 WHERE idx = 1"))
        ->ExecuteUpdatePrepared();
    second->PrepareStatement(QStringLiteral("UPDATE slot SET n = n + 1 WHERE idx = 2"))
        ->ExecuteUpdatePrepared();
    first->CommitTransaction();
    second->CommitTransaction();
  } catch (const ESQLError& error) {
    conflict = true;
    EXPECT_TRUE(error.IsSerializationFailure()) << error.what() << " " << error.State().toStdString();
  }
  EXPECT_TRUE(conflict);
  // The loser's transaction may already have ended; closing it again is harmless.
  for (const auto& connection : {first, second}) {
    try {
      connection->RollbackTransaction();
    } catch (const ESQLError&) {
    }
  }
  EXPECT_TRUE(first->PingServer());
}

INSTANTIATE_TEST_SUITE_P(
    Servers, SQLServerIntegration,
    ::testing::Values(TSQLServerCase{"PostgreSQL", &TSQLTestServers::PostgreSQL,
                                     "duplicate key value violates unique constraint"},
                      TSQLServerCase{"MariaDB", &TSQLTestServers::MariaDB, "Duplicate entry"},
                      TSQLServerCase{"ODBC", &SQLODBCDatabase,
                                     "duplicate key value violates unique constraint"}),
    [](const ::testing::TestParamInfo<TSQLServerCase>& iInfo) { return iInfo.param.Name; });

// PostgreSQL sends queries ahead in one batch, where the server skips what follows a failed
// statement: the failure is raised wherever one of them is read, and by the commit when nobody
// read it (the server would answer the commit with a silent rollback).
TEST(PostgreSQLQueriesSentAhead, RaiseAFailureWhereReadAndAtTheCommit) {
  const QString database = TSQLTestServers::PostgreSQL();
  ASSERT_FALSE(database.isEmpty());
  const Ref<ISQLConnection> connection = CreateSQLConnection(database);
  const auto run = [&](const char* iSQL) { connection->PrepareStatement(QString::fromLatin1(iSQL))->ExecuteUpdatePrepared(); };
  run("CREATE TABLE song (idx INTEGER, title VARCHAR(20))");
  run("INSERT INTO song (idx, title) VALUES (1, '12'), (2, 'twelve')");
  const auto number = connection->PrepareStatement(QStringLiteral("SELECT CAST(title AS INTEGER) FROM song WHERE idx = :idx"));
  const auto numberOf = [&](int iID) {
    number->SetIntByName(QStringLiteral("idx"), iID);
    return SendQueryAhead(number);
  };
  const auto firstNumber = [](const Ref<ISQLResultSet>& iRows) { return iRows->First() ? iRows->GetInt(1) : -1; };
  // Prepared on the server, so that it goes ahead.
  for (int run = 0; run < 2; ++run) EXPECT_EQ(firstNumber(numberOf(1)), 12);
  const auto failure = testing::ThrowsMessage<ESQLError>(testing::HasSubstr("invalid input syntax for type integer"));

  connection->BeginTransaction();
  const Ref<ISQLResultSet> before = numberOf(1);
  const Ref<ISQLResultSet> failed = numberOf(2);
  const Ref<ISQLResultSet> after = numberOf(1);
  EXPECT_THAT([&] { after->First(); }, failure);
  EXPECT_THAT([&] { failed->Next(); }, failure);
  EXPECT_EQ(firstNumber(before), 12);
  connection->RollbackTransaction();

  connection->BeginTransaction();
  numberOf(2);
  EXPECT_THAT([&] { connection->CommitTransaction(); }, failure);
  connection->RollbackTransaction();

  // A prepared statement freed while a query waits in the batch: its DEALLOCATE waits for the batch.
  connection->BeginTransaction();
  Ref<ISQLResultSet> waiting;
  {
    const auto count = connection->PrepareStatement(QStringLiteral("SELECT COUNT(*) FROM song"));
    for (int run = 0; run < 2; ++run) count->ExecuteQueryPrepared();
    waiting = numberOf(1);
    SendQueryAhead(count);
  }
  EXPECT_EQ(firstNumber(waiting), 12);
  connection->CommitTransaction();
  EXPECT_TRUE(connection->PingServer());
}

// PostgreSQL's numbers arrive as text: each reads back as the value the server holds, the limits of
// its integers and its special floating-point values included.
TEST(PostgreSQLNumbers, ReadBackExactly) {
  const QString database = TSQLTestServers::PostgreSQL();
  ASSERT_FALSE(database.isEmpty());
  const Ref<ISQLConnection> connection = CreateSQLConnection(database);
  struct TCase {
    const char* Expression;
    QVariant Expected;
  };
  const TCase cases[] = {
      {"CAST(9223372036854775807 AS BIGINT)", QVariant(qlonglong(9223372036854775807LL))},
      {"CAST(-9223372036854775808 AS BIGINT)", QVariant(std::numeric_limits<qlonglong>::min())},
      {"CAST(-42 AS INTEGER)", QVariant(qlonglong(-42))},
      {"CAST(4294967295 AS OID)", QVariant(qlonglong(4294967295LL))},
      {"CAST(0.1 AS DOUBLE PRECISION)", QVariant(0.1)},
      {"CAST('1.5e-300' AS DOUBLE PRECISION)", QVariant(1.5e-300)},
      {"CAST('-1.7976931348623157e308' AS DOUBLE PRECISION)", QVariant(-1.7976931348623157e308)},
      {"CAST('Infinity' AS DOUBLE PRECISION)", QVariant(std::numeric_limits<double>::infinity())},
      {"CAST('-Infinity' AS DOUBLE PRECISION)", QVariant(-std::numeric_limits<double>::infinity())},
      {"CAST(123.25 AS NUMERIC(10, 2))", QVariant(123.25)},
      {"CAST(0.5 AS REAL)", QVariant(0.5)},
  };
  for (const TCase& test : cases) {
    const auto rows = connection->PrepareStatement(QStringLiteral("SELECT ") + QLatin1String(test.Expression))->ExecuteQueryPrepared();
    ASSERT_TRUE(rows->First()) << test.Expression;
    EXPECT_EQ(rows->GetValue(1), test.Expected) << test.Expression;
  }
  const auto nan = connection->PrepareStatement(QStringLiteral("SELECT CAST('NaN' AS DOUBLE PRECISION)"))->ExecuteQueryPrepared();
  ASSERT_TRUE(nan->First());
  EXPECT_TRUE(std::isnan(nan->GetFloat(1)));
}

// A connection lost while queries wait in the batch: reading them raises the loss, nothing waits
// for answers that will not come.
TEST(PostgreSQLQueriesSentAhead, RaiseTheLossOfTheirConnection) {
  const QString database = TSQLTestServers::PostgreSQL();
  ASSERT_FALSE(database.isEmpty());
  const Ref<ISQLConnection> connection = CreateSQLConnection(database);
  const Ref<ISQLConnection> admin = CreateSQLConnection(database);
  const auto pidRows = connection->PrepareStatement(QStringLiteral("SELECT pg_backend_pid()"))->ExecuteQueryPrepared();
  ASSERT_TRUE(pidRows->First());
  const int pid = pidRows->GetInt(1);
  const auto one = connection->PrepareStatement(QStringLiteral("SELECT 1"));
  for (int run = 0; run < 2; ++run) one->ExecuteQueryPrepared();
  connection->BeginTransaction();
  const Ref<ISQLResultSet> sent = SendQueryAhead(one);
  ASSERT_TRUE(sent->First());
  const auto backends = admin->PrepareStatement(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :pid"));
  backends->SetIntByName(QStringLiteral("pid"), pid);
  const auto terminate = admin->PrepareStatement(QStringLiteral("SELECT pg_terminate_backend(:pid)"));
  terminate->SetIntByName(QStringLiteral("pid"), pid);
  terminate->ExecuteQueryPrepared();
  for (bool gone = false; !gone;) {
    const auto rows = backends->ExecuteQueryPrepared();
    gone = rows->First() && rows->GetInt(1) == 0;
  }
  const Ref<ISQLResultSet> lost = SendQueryAhead(one);
  EXPECT_THROW(lost->First(), ESQLError);
  EXPECT_THROW(connection->CommitTransaction(), ESQLError);
  EXPECT_FALSE(connection->PingServer());
}

// A server that stops answering fails the statement once ReadTimeout has passed, instead of holding
// the caller's thread until the server comes back: a statement that outlasts it stands in for one.
TEST(MariaDBDriverIntegration, AStatementTheServerDoesNotAnswerFailsAfterTheReadTimeout) {
  const QString database = TSQLTestServers::MariaDB();
  ASSERT_FALSE(database.isEmpty());
  const Ref<ISQLConnection> connection = CreateSQLConnection(database + QStringLiteral(";ReadTimeout=1"));
  QElapsedTimer elapsed;
  elapsed.start();
  EXPECT_THROW(connection->PrepareStatement(QStringLiteral("SELECT SLEEP(60)"))->ExecuteQueryPrepared(),
               ESQLError);
  // Well before the statement's own end, however loaded the machine.
  EXPECT_LT(elapsed.elapsed(), 50000);
}
