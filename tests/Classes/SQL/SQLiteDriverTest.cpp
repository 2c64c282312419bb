/*
 * Runs the SQLite driver against real database files in a temporary folder. Four tests hand a
 * connection string to the shared routines of SQLStatementTable.h; the others open connections
 * themselves and check compiled statements, the collation, type hints, conversions, open failures,
 * lifetimes and locking. Data takes one path throughout: a connection prepares a statement, the
 * statement binds values by name and executes, and a result set is moved to its row with First()
 * before a column is read. Columns count from 1.
 */
#include "Classes/Base/EConvertError.h"
#include "Classes/SQL/ESQLError.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "Classes/SQL/SQLiteCollation.h"
#include "Classes/SQL/TSQLiteConnection.h"

#include "SQLStatementTable.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

class SQLiteDriver : public TTempFolderTest {
protected:
  // The path is quoted because a semicolon in it would otherwise end the value. Calls with the
  // same file name lead to the same database, which the test with two connections relies on.
  QString ConnectionString(const QString& iFile = QStringLiteral("library.trdb")) const {
    return QStringLiteral(
               "DriverID=SQLite;Database=\"%1\";Synchronous=off;OpenMode=CreateUTF8;SharedCache=False;"
               "LockingMode=Normal;StringFormat=Unicode;DateTimeFormat=String")
        .arg(TempPath(iFile));
  }
};

TEST_F(SQLiteDriver, RunsTheStatementTable) {
  // SQLite's message goes on with the table and column, so only its fixed beginning is given here.
  RunSQLStatementTable(ConnectionString(), "UNIQUE constraint failed");
}

TEST_F(SQLiteDriver, ServesOneConnectionFromSeveralThreads) {
  RunSQLFromOtherThreads(ConnectionString());
}

TEST_F(SQLiteDriver, CommitsAtEveryIsolationLevelAndKeepsFetchedRows) {
  RunSQLTransactionsAndResultCopies(ConnectionString());
}

TEST_F(SQLiteDriver, RunsQueriesSentAheadInTheOrderSent) {
  RunSQLQueriesSentAhead(ConnectionString());
}

// A statement kept across transactions is compiled again only when the isolation level changes:
// setting the read_uncommitted pragma expires every statement of the connection.
TEST_F(SQLiteDriver, KeepsStatementsCompiledAcrossTransactionsOfOneLevel) {
  const Ref<ISQLConnection> connection = CreateSQLConnection(ConnectionString());
  sqlite3* const handle = dynamic_cast<TSQLiteConnection&>(*connection).Handle();
  const auto readUncommitted = [&] {
    const Ref<ISQLResultSet> rows =
        connection->PrepareStatement(QStringLiteral("PRAGMA read_uncommitted"))->ExecuteQueryPrepared();
    return rows->First() && rows->GetInt(1) == 1;
  };
  const Ref<ISQLPreparedStatement> kept =
      connection->PrepareStatement(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
  for (const TSQLIsolationLevel level :
       {ilSerializable, ilSerializable, ilDirtyRead, ilDirtyRead, ilSerializable}) {
    connection->SetIsolationLevel(level);
    connection->BeginTransaction();
    kept->ExecuteQueryPrepared();
    EXPECT_EQ(readUncommitted(), level == ilDirtyRead);
    connection->CommitTransaction();
  }
  // Only the kept statement is still open; it was compiled again after the two changes of level.
  sqlite3_stmt* const statement = sqlite3_next_stmt(handle, nullptr);
  ASSERT_NE(statement, nullptr);
  EXPECT_EQ(sqlite3_next_stmt(handle, statement), nullptr);
  // This counter holds only SQLite's automatic recompilations, not the first compilation; the
  // final 0 reads it without resetting it.
  EXPECT_EQ(sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0), 2);
}

TEST_F(SQLiteDriver, ComparesWithTheCaseInsensitiveCollation) {
  EXPECT_EQ(SQLiteCompareNoCase("abc", 3, "ABC", 3), 0);
  EXPECT_LT(SQLiteCompareNoCase("abc", 3, "ABD", 3), 0);
  EXPECT_LT(SQLiteCompareNoCase("ab", 2, "ABC", 3), 0);
  // Lengths are in bytes: Ä takes two in UTF-8, so five letters make 6.
  EXPECT_EQ(SQLiteCompareNoCase("ÄRGER", 6, "ärger", 6), 0);
  // By bytes, ä (0xC3) would come after Z (0x5A); a positive result shows that it sorts with the
  // letter a instead.
  EXPECT_GT(SQLiteCompareNoCase("Zebra", 5, "äpfel", 6), 0);

  const auto connection = CreateSQLConnection(ConnectionString());
  // The collation belongs to the column, so both the comparison with = and the DISTINCT below use
  // it without naming it.
  connection->PrepareStatement(QStringLiteral("CREATE TABLE artist (name TEXT COLLATE W32CompareNoCase)"))
      ->ExecuteUpdatePrepared();
  const auto insert = connection->PrepareStatement(QStringLiteral("INSERT INTO artist VALUES (:name)"));
  for (const char* name : {"beta", "Alpha", "ÉCLAIR", "éclair", "Gamma"}) {
    insert->SetStringByName(QStringLiteral("name"), QString::fromUtf8(name));
    insert->ExecuteUpdatePrepared();
  }
  const auto rows =
      connection->PrepareStatement(QStringLiteral("SELECT COUNT(*) FROM artist WHERE name = 'ALPHA'"))
          ->ExecuteQueryPrepared();
  ASSERT_TRUE(rows->First());
  EXPECT_EQ(rows->GetInt(1), 1);
  const auto distinct =
      connection->PrepareStatement(QStringLiteral("SELECT COUNT(DISTINCT name) FROM artist"))
          ->ExecuteQueryPrepared();
  ASSERT_TRUE(distinct->First());
  // Of the five names, ÉCLAIR and éclair count as one. SQLite's own NOCASE folds only ASCII
  // letters and would give 5.
  EXPECT_EQ(distinct->GetInt(1), 4);
}

TEST_F(SQLiteDriver, ReadsTypeHintedColumnsAsDateTimes) {
  const auto connection = CreateSQLConnection(ConnectionString());
  connection->PrepareStatement(QStringLiteral("CREATE TABLE playlist (slot DATETIME)"))
      ->ExecuteUpdatePrepared();
  const auto insert = connection->PrepareStatement(QStringLiteral("INSERT INTO playlist VALUES (:slot)"));
  insert->SetTimestampByName(QStringLiteral("slot"), EncodeDateTime(2024, 5, 1, 10));
  insert->ExecuteUpdatePrepared();
  insert->SetTimestampByName(QStringLiteral("slot"), EncodeDateTime(2024, 5, 1, 11));
  insert->ExecuteUpdatePrepared();
  // The result of MAX() has no declared type in SQLite, so the alias carries one: the part after
  // :: sets the field type and is cut from the column name. MIN() goes without it, for comparison.
  const auto rows =
      connection
          ->PrepareStatement(QStringLiteral(
              "SELECT MAX(slot) {IF SQLite}AS \"slot::DATETIME\"{FI}, MIN(slot) AS plain FROM playlist"))
          ->ExecuteQueryPrepared();
  ASSERT_TRUE(rows->First());
  EXPECT_EQ(rows->GetColumnName(1), QStringLiteral("slot"));
  EXPECT_EQ(rows->GetColumnFieldType(1), ftDateTime);
  EXPECT_EQ(rows->GetTimestamp(1), EncodeDateTime(2024, 5, 1, 11));
  // Without the hint the text is still read as a date-time on request.
  EXPECT_EQ(rows->GetColumnFieldType(2), ftWideString);
  EXPECT_EQ(rows->GetString(2), QStringLiteral("2024-05-01 10:00:00"));
  EXPECT_EQ(rows->GetTimestamp(2), EncodeDateTime(2024, 5, 1, 10));
}

TEST_F(SQLiteDriver, ConvertsOnlyWhatConverts) {
  const auto connection = CreateSQLConnection(ConnectionString());
  const auto rows = connection
                        ->PrepareStatement(QStringLiteral(
                            "SELECT 'abc', '12', ' 2,5 ', 7.6, 'true', 3000000000, -2147483649, "
                            "-2147483648"))
                        ->ExecuteQueryPrepared();
  ASSERT_TRUE(rows->First());
  EXPECT_THROW(rows->GetInt(1), EConvertError);
  EXPECT_THROW(rows->GetFloat(1), EConvertError);
  EXPECT_THROW(rows->GetBoolean(1), EConvertError);
  EXPECT_EQ(rows->GetInt(2), 12);
  // Blanks around the number are ignored and a comma is accepted as the decimal separator.
  EXPECT_DOUBLE_EQ(rows->GetFloat(3), 2.5);
  // Fractions are rounded, not cut off: 7.6 becomes 8.
  EXPECT_EQ(rows->GetInt(4), 8);
  EXPECT_EQ(rows->GetString(4), QStringLiteral("7.6"));
  EXPECT_TRUE(rows->GetBoolean(5));
  // Integers beyond 32 bits do not wrap.
  EXPECT_THROW(rows->GetInt(6), EConvertError);
  EXPECT_THROW(rows->GetInt(7), EConvertError);
  // The smallest 32-bit value still converts, while column 7, one below it, raises. It is written
  // as a subtraction because 2147483648 does not fit an int.
  EXPECT_EQ(rows->GetInt(8), -2147483647 - 1);
  EXPECT_DOUBLE_EQ(rows->GetFloat(6), 3e9);
  // The query selects eight columns, so 9 is out of range.
  EXPECT_THROW(rows->GetString(9), Exception);
}

TEST_F(SQLiteDriver, ReportsConnectionFailures) {
  try {
    // SQLite can create a missing file but not a missing folder, so this fails even though the
    // mode allows creation.
    CreateSQLConnection(ConnectionString(QStringLiteral("missing/library.trdb")));
    ADD_FAILURE() << "opened a file in a missing folder";
  } catch (const ESQLError& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("library.trdb"))) << error.what();
  }
  // ReadWrite does not create the file, so a name that does not exist yet is an error.
  EXPECT_THROW(CreateSQLConnection(QStringLiteral("DriverID=SQLite;OpenMode=ReadWrite;Database=") +
                                   TempPath(QStringLiteral("none.db"))),
               ESQLError);
  // SQLite reads a file's header only at the first access, not in its open call. The error
  // therefore has to come from a read made while the connection is being created.
  const QString notADatabase = WriteTempFile(QStringLiteral("text.trdb"), QByteArray(4096, 'x'));
  EXPECT_THROW(CreateSQLConnection(QStringLiteral("DriverID=SQLite;Database=") + notADatabase), ESQLError);
  try {
    CreateSQLConnection(QStringLiteral("DriverID=Oracle;Database=x"));
    ADD_FAILURE();
  } catch (const ESQLError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Unknown database driver: \"Oracle\""));
  }
}

TEST_F(SQLiteDriver, KeepsTheFileOpenWhileStatementsLive) {
  // Declared outside the block so that it outlives the local connection reference.
  Ref<ISQLPreparedStatement> statement;
  {
    const auto connection = CreateSQLConnection(ConnectionString());
    connection->PrepareStatement(QStringLiteral("CREATE TABLE t (a INTEGER)"))->ExecuteUpdatePrepared();
    statement = connection->PrepareStatement(QStringLiteral("INSERT INTO t VALUES (1)"));
  }
  // The statement has to keep the connection alive by itself here; the result is the one row
  // inserted.
  EXPECT_EQ(statement->ExecuteUpdatePrepared(), 1);
}

TEST_F(SQLiteDriver, RollsBackWhatTheDatabaseAlreadyEnded) {
  const auto connection = CreateSQLConnection(ConnectionString());
  connection->BeginTransaction();
  // ROLLBACK as a statement ends the transaction behind the connection's back.
  connection->PrepareStatement(QStringLiteral("ROLLBACK"))->ExecuteUpdatePrepared();
  EXPECT_NO_THROW(connection->RollbackTransaction());
  // No transaction is open any more, so there is nothing to commit, and the call raises instead of
  // reporting success.
  EXPECT_THROW(connection->CommitTransaction(), ESQLError);
}

TEST_F(SQLiteDriver, ReportsABusyFileAsAConflictThatMayRunAgain) {
  const auto holder = CreateSQLConnection(ConnectionString());
  holder->PrepareStatement(QStringLiteral("CREATE TABLE t (a INTEGER)"))->ExecuteUpdatePrepared();
  holder->SetIsolationLevel(ilSerializable);
  // At this level the write lock is taken when the transaction begins, not at the first write, so
  // the second connection already fails in its own BeginTransaction.
  holder->BeginTransaction();
  // With no busy timeout the second connection fails at once instead of waiting for the lock.
  const auto other = CreateSQLConnection(ConnectionString() + QStringLiteral(";BusyTimeout=0"));
  other->SetIsolationLevel(ilSerializable);
  try {
    other->BeginTransaction();
    ADD_FAILURE() << "began a write transaction beside another";
  } catch (const ESQLError& error) {
    EXPECT_TRUE(error.IsSerializationFailure()) << error.what();
  }
  holder->RollbackTransaction();
  // The failed attempt must not leave the connection marked as in a transaction; once the lock is
  // free, the same connection can begin.
  EXPECT_NO_THROW(other->BeginTransaction());
  other->RollbackTransaction();
}
