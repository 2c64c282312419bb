/*
 * Runs script resources on an SQLite database and checks what stops a script and what does not.
 * The fixture opens the connection, each parameter case runs one test script, and the number of
 * rows in the table runner then tells how far it came. Two further tests cover a script that does
 * not exist and the index script on a finished schema.
 */
#include "DBSchemaCatalogue.h"

#include "Classes/SQL/ESQLError.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "Classes/Tools/EResourceError.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/SQLScriptRunner.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// RowsAfter is the row count of the table runner as text. It is checked after a failed script too,
// so the script must have created that table before its error.
struct TSQLRunnerCase {
  std::string Script;
  bool IgnoreErrors;
  QString Error;  // the start of the error raised; empty when the script runs through
  QString RowsAfter;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stand beside
// the type, outside the unnamed namespace.
void PrintTo(const TSQLRunnerCase& iCase, std::ostream* oStream) {
  *oStream << iCase.Script << (iCase.IgnoreErrors ? " ignoring errors" : "");
}

namespace {

class SQLScriptRunnerTest : public TTempFolderTest {
protected:
  void SetUp() override {
    fConnection = CreateSQLConnection(QStringLiteral("DriverID=SQLite;Database=") + TempPath(QStringLiteral("a.db")));
  }
  Ref<ISQLConnection> fConnection;
};

class SQLScriptRunnerCases : public SQLScriptRunnerTest, public ::testing::WithParamInterface<TSQLRunnerCase> {};

TEST_P(SQLScriptRunnerCases, RunsTheScriptsStatementsByTheirMarks) {
  const TSQLRunnerCase& sample = GetParam();
  if (sample.Error.isEmpty()) {
    ExecuteSQLResource(*fConnection, QString::fromStdString(sample.Script), sample.IgnoreErrors);
  } else {
    // ADD_FAILURE only records the failure and throws nothing, so the catch below sees errors of
    // the script alone. An exception of a type other than ESQLError leaves the test body and fails
    // the test.
    try {
      ExecuteSQLResource(*fConnection, QString::fromStdString(sample.Script), sample.IgnoreErrors);
      ADD_FAILURE() << "no error";
    } catch (const ESQLError& error) {
      EXPECT_TRUE(error.Message().startsWith(sample.Error)) << error.Message().toStdString();
    }
  }
  EXPECT_EQ(QueryDBValue(*fConnection, QStringLiteral("SELECT COUNT(*) FROM runner")), sample.RowsAfter);
}

// The unmarked script appears twice: with errors raised, the duplicate column stops it before a
// row gets in (0); with errors ignored it runs on and the row arrives (1).
INSTANTIATE_TEST_SUITE_P(
    Scripts, SQLScriptRunnerCases,
    ::testing::Values(
        // Carriage returns, blanks before ";" and line breaks after the last one make no statement.
        TSQLRunnerCase{"test_runner_trailing", false, {}, QStringLiteral("1")},
        // Names are found without regard to letter case.
        TSQLRunnerCase{"TEST_Runner_Trailing", false, {}, QStringLiteral("1")},
        TSQLRunnerCase{"test_runner_failsafe", false, {}, QStringLiteral("1")},
        TSQLRunnerCase{"test_runner_unmarked", false,
                       QStringLiteral("SQL Error: \"duplicate column name: a\". Query: \"ALTER TABLE runner ADD COLUMN a INT\""),
                       QStringLiteral("0")},
        TSQLRunnerCase{"test_runner_unmarked", true, {}, QStringLiteral("1")}));

// The true asks for errors to be ignored, which must not hide a missing script.
TEST_F(SQLScriptRunnerTest, AMissingScriptRaisesItsOwnErrorBeforeAnyStatement) {
  EXPECT_THROW(ExecuteSQLResource(*fConnection, QStringLiteral("db_upgrade_23_mysql"), true), EResourceError);
  EXPECT_FALSE(SQLResourceExists(QStringLiteral("db_upgrade_23_mysql")));
}

// The schema is expected to have its indices already, so the second run meets existing names. The
// count must stay at 17.
TEST_F(SQLScriptRunnerTest, TheIndexScriptRunTwiceReportsNothing) {
  CreateDBSchema(*fConnection, QStringLiteral("sqlite"));
  ExecuteSQLResource(*fConnection, QStringLiteral("SQL_INDICES"), true);
  EXPECT_EQ(ReadDBSchemaCatalogue(*fConnection, QStringLiteral("sqlite")).Indices.size(), 17u);
}

}  // namespace
