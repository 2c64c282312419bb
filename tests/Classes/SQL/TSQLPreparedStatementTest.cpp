/*
 * Checks the logic that TSQLPreparedStatement shares between drivers, without a database. A fake
 * connection only tracks whether a transaction is open, and a fake statement fails a set number of
 * times before it succeeds; its execution count shows how often the base class ran it.
 */
#include "Classes/SQL/ESQLError.h"
#include "Classes/SQL/TSQLPreparedStatement.h"

#include <gtest/gtest.h>

namespace {

class TFakeSQLConnection : public TSQLConnection {
public:
  Ref<ISQLPreparedStatement> PrepareStatement(const QString&) override { return {}; }
  bool PingServer() override { return true; }
  void BeginTransaction() override { fInTransaction = true; }
  void CommitTransaction() override { fInTransaction = false; }
  void RollbackTransaction() override { fInTransaction = false; }
  bool InTransaction() override { return fInTransaction; }

private:
  bool fInTransaction = false;
};

// Fails its first executions with the given errors, then reports one row.
class TFakeSQLStatement : public TSQLPreparedStatement {
public:
  // The text has a single parameter, a, which the checks of names and indexes rely on.
  TFakeSQLStatement(Ref<TSQLConnection> iConnection, std::vector<ESQLError> iFailures)
      : TSQLPreparedStatement(std::move(iConnection),
                              TSQLStatementText(QStringLiteral("UPDATE t SET a = :a"),
                                                QStringLiteral("SQLite"), msNumberedQuestion)),
        fFailures(std::move(iFailures)) {}
  int Executions = 0;

protected:
  void DoPrepare() override {}
  Ref<ISQLResultSet> DoExecuteQuery() override { return {}; }
  int DoExecuteUpdate() override {
    // The counter has already moved on when the error is picked, hence the -1. With two errors,
    // calls 1 and 2 throw entries 0 and 1, and call 3 returns one row.
    if (Executions++ < static_cast<int>(fFailures.size())) throw fFailures[Executions - 1];
    return 1;
  }

private:
  std::vector<ESQLError> fFailures;
};

// 40001 is the SQLSTATE of a serialization failure.
ESQLError SQLConflict() {
  return ESQLError(QStringLiteral("could not serialize access"), 0, QStringLiteral("40001"), true);
}

}  // namespace

TEST(TSQLPreparedStatement, RunsAStatementAgainAfterASerialisationConflictOutsideTransactions) {
  const auto connection = MakeRef<TFakeSQLConnection>();
  const auto statement =
      MakeRef<TFakeSQLStatement>(connection, std::vector<ESQLError>{SQLConflict(), SQLConflict()});
  EXPECT_EQ(statement->ExecuteUpdatePrepared(), 1);
  // Two conflicts and one success make three executions, all on a statement prepared once.
  EXPECT_EQ(statement->Executions, 3);
  EXPECT_EQ(statement->PrepareCount(), 1);
}

TEST(TSQLPreparedStatement, ReportsConflictsInsideTransactionsAndOtherErrorsAtOnce) {
  const auto connection = MakeRef<TFakeSQLConnection>();
  // A conflict spoils the whole transaction, so repeating one statement inside it would not help;
  // the caller must get the error.
  connection->BeginTransaction();
  const auto inTransaction = MakeRef<TFakeSQLStatement>(connection, std::vector<ESQLError>{SQLConflict()});
  EXPECT_THROW(inTransaction->ExecuteUpdatePrepared(), ESQLError);
  EXPECT_EQ(inTransaction->Executions, 1);
  connection->RollbackTransaction();

  const auto other =
      MakeRef<TFakeSQLStatement>(connection, std::vector<ESQLError>{ESQLError(QStringLiteral("syntax"))});
  EXPECT_THROW(other->ExecuteUpdatePrepared(), ESQLError);
  EXPECT_EQ(other->Executions, 1);

  // Four errors are supplied but only three are used: the third attempt is the last, and its error
  // reaches the caller.
  const auto persistent = MakeRef<TFakeSQLStatement>(
      connection, std::vector<ESQLError>{SQLConflict(), SQLConflict(), SQLConflict(), SQLConflict()});
  EXPECT_THROW(persistent->ExecuteUpdatePrepared(), ESQLError);
  EXPECT_EQ(persistent->Executions, 3);
}

TEST(TSQLPreparedStatement, ChecksParameterNamesAndIndexes) {
  const auto statement = MakeRef<TFakeSQLStatement>(MakeRef<TFakeSQLConnection>(), std::vector<ESQLError>{});
  // The parameter is written :a, so names match regardless of case.
  statement->SetIntByName(QStringLiteral("A"), 1);
  statement->SetNull(1, ftString);
  try {
    statement->SetIntByName(QStringLiteral("b"), 1);
    ADD_FAILURE();
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Invalid param: b"));
  }
  // Indexes start at 1, so with one parameter both 0 and 2 are out of range.
  EXPECT_THROW(statement->SetInt(0, 1), Exception);
  EXPECT_THROW(statement->SetInt(2, 1), Exception);
}
