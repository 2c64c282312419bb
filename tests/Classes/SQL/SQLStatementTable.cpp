/*
 * Runs one set of SQL checks against whichever database the connection string names, so that the
 * drivers are held to the same behaviour. The entry functions are independent: each opens its own
 * connection, creates its own table and needs a database that does not hold that table yet. {IF
 * ...}{FI} blocks in the SQL text give each database its own type names and literals. Within a
 * function the steps build on rows and bound values left by earlier ones, so their order matters.
 */
#include "SQLStatementTable.h"

#include "Classes/SQL/ESQLError.h"
#include "Classes/SQL/ISQLQueryAhead.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "Classes/SQL/TSQLPreparedStatement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace {

// The ODBC run goes to PostgreSQL through its ODBC driver.
const char* const kCreateTable =
    "CREATE TABLE tab ("
    " idx INTEGER PRIMARY KEY,"
    " name VARCHAR(100) UNIQUE,"
    " memo TEXT,"
    " amount {IF SQLite}DOUBLE{FI}{IF PG}DOUBLE PRECISION{FI}{IF MySQL}DOUBLE{FI}{IF ODBC}DOUBLE "
    "PRECISION{FI},"
    " flag BOOLEAN,"
    " born DATE,"
    " at {IF SQLite}TIME{FI}{IF PG}TIME(3){FI}{IF MySQL}TIME(3){FI}{IF ODBC}TIME(3){FI},"
    " stamp {IF SQLite}DATETIME{FI}{IF PG}TIMESTAMP(3){FI}{IF MySQL}DATETIME(3){FI}{IF ODBC}TIMESTAMP(3){FI},"
    " data {IF SQLite}BLOB{FI}{IF PG}BYTEA{FI}{IF MySQL}LONGBLOB{FI}{IF ODBC}BYTEA{FI})";

// The order of the placeholders fixes the parameter numbers 1 to 9 that the setters by index use
// below; a change here has to be followed there.
const char* const kInsert =
    "INSERT INTO tab (idx, name, memo, amount, flag, born, at, stamp, data) "
    "VALUES (:idx, :name, :memo, :amount, :flag, :born, :at, :stamp, :data)";

// One MiB that contains zero bytes and values above 127, so cutting at a NUL or converting as text
// would show. The i / 251 term keeps the pattern from simply repeating every 256 bytes: byte 0 is
// 0, byte 256 is (1792 + 1) & 0xFF = 1.
QByteArray SQLTestBlob() {
  QByteArray blob(1024 * 1024, '\0');
  for (int i = 0; i < blob.size(); ++i) blob[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return blob;
}

// Counts on the caller's connection, so rows of its own open transaction are included.
int SQLRowCount(ISQLConnection& iConnection) {
  const auto rows =
      iConnection.PrepareStatement(QStringLiteral("SELECT COUNT(*) FROM tab"))->ExecuteQueryPrepared();
  EXPECT_TRUE(rows->First());
  return rows->GetInt(1);
}

}  // namespace

void RunSQLStatementTable(const QString& iConnectionString, const char* iUniqueViolationText) {
  const Ref<ISQLConnection> connection = CreateSQLConnection(iConnectionString);
  // A failed ASSERT returns from this function only; the calling test carries on after it.
  ASSERT_TRUE(connection->PingServer());
  EXPECT_EQ(connection->PrepareStatement(QString::fromLatin1(kCreateTable))->ExecuteUpdatePrepared(), 0);

  const QString name = QStringLiteral("Grüße – 音楽 'quoted'");
  const QString memo = QString(5000, u'm') + QStringLiteral("ä");
  const TDateTime born = EncodeDate(1969, 7, 20);
  const TDateTime at = EncodeTime(21, 17, 40, 125);
  const TDateTime stamp = EncodeDateTime(2024, 2, 29, 23, 59, 58, 250);
  const QByteArray blob = SQLTestBlob();

  const Ref<ISQLPreparedStatement> insert = connection->PrepareStatement(QString::fromLatin1(kInsert));
  insert->SetIntByName(QStringLiteral("idx"), 1);
  insert->SetStringByName(QStringLiteral("name"), name);
  insert->SetMemoByName(QStringLiteral("memo"), memo);
  insert->SetFloatByName(QStringLiteral("amount"), -1.5e10);
  insert->SetBooleanByName(QStringLiteral("flag"), true);
  insert->SetDateByName(QStringLiteral("born"), born + 0.75);  // the time part is dropped
  insert->SetTimeByName(QStringLiteral("at"), born + at);      // the date part is dropped
  insert->SetTimestampByName(QStringLiteral("stamp"), stamp);
  insert->SetBinaryStreamByName(QStringLiteral("data"), blob);
  EXPECT_EQ(insert->ExecuteUpdatePrepared(), 1);
  // The same statement, run again with NULL of every kind, is not prepared again.
  insert->SetInt(1, 2);
  insert->SetNull(2, ftString);
  insert->SetNull(3, ftMemo);
  insert->SetNull(4, ftFloat);
  insert->SetNull(5, ftBoolean);
  insert->SetNull(6, ftDate);
  insert->SetNull(7, ftTime);
  insert->SetNull(8, ftDateTime);
  insert->SetNull(9, ftBlob);
  EXPECT_EQ(insert->ExecuteUpdatePrepared(), 1);
  // The cast to a reference throws std::bad_cast for any other statement class, so the check
  // cannot be skipped unnoticed.
  EXPECT_EQ(dynamic_cast<TSQLPreparedStatement&>(*insert).PrepareCount(), 1);

  const Ref<ISQLPreparedStatement> select = connection->PrepareStatement(QStringLiteral(
      "SELECT idx, name, memo, amount, flag, born, at, stamp, data FROM tab WHERE idx = :idx"));
  // The query spells the parameter :idx; setting it as IDX checks that case does not matter in
  // names.
  select->SetIntByName(QStringLiteral("IDX"), 1);
  Ref<ISQLResultSet> rows = select->ExecuteQueryPrepared();
  ASSERT_EQ(rows->GetColumnCount(), 9);
  const TSQLValueKind kinds[] = {vkInteger, vkText, vkText,     vkFloat, vkBoolean,
                                 vkDate,    vkTime, vkDateTime, vkBlob};
  const char* const names[] = {"idx", "name", "memo", "amount", "flag", "born", "at", "stamp", "data"};
  for (int column = 1; column <= 9; ++column) {
    EXPECT_EQ(SQLValueKindOf(rows->GetColumnFieldType(column)), kinds[column - 1]) << names[column - 1];
    // Lower-cased first, because databases differ in the case they report for unquoted names.
    EXPECT_EQ(rows->GetColumnName(column).toLower(), QString::fromLatin1(names[column - 1]));
  }
  ASSERT_TRUE(rows->Next());
  EXPECT_EQ(rows->GetInt(1), 1);
  EXPECT_EQ(rows->GetString(2), name);
  EXPECT_EQ(rows->GetMemo(3), memo);
  EXPECT_DOUBLE_EQ(rows->GetFloat(4), -1.5e10);
  EXPECT_TRUE(rows->GetBoolean(5));
  EXPECT_EQ(DateTimeToMSecs(rows->GetDate(6)), DateTimeToMSecs(born));
  EXPECT_EQ(DateTimeToMSecs(rows->GetTime(7)), DateTimeToMSecs(at));
  EXPECT_EQ(DateTimeToMSecs(rows->GetTimestamp(8)), DateTimeToMSecs(stamp));
  EXPECT_EQ(rows->GetString(8), QStringLiteral("2024-02-29 23:59:58.250"));
  // Comparing inside EXPECT_TRUE keeps a failure from printing two arrays of 1 MiB.
  EXPECT_TRUE(rows->GetBinaryStream(9) == blob);
  EXPECT_FALSE(rows->IsNull(9));
  EXPECT_FALSE(rows->Next());

  select->SetInt(1, 2);
  rows = select->ExecuteQueryPrepared();
  ASSERT_TRUE(rows->First());
  // Row 2 holds NULL everywhere but in idx, hence the start at column 2. The typed getters answer
  // NULL with zero, false or empty, so only IsNull and the invalid QVariant from GetValue tell it
  // from a stored zero or empty text.
  for (int column = 2; column <= 9; ++column) {
    EXPECT_TRUE(rows->IsNull(column)) << names[column - 1];
    EXPECT_EQ(rows->GetString(column), QString());
    EXPECT_EQ(rows->GetInt(column), 0);
    EXPECT_EQ(rows->GetFloat(column), 0);
    EXPECT_FALSE(rows->GetBoolean(column));
    EXPECT_EQ(rows->GetTimestamp(column), 0);
    EXPECT_TRUE(rows->GetBinaryStream(column).isEmpty());
    EXPECT_FALSE(rows->GetValue(column).isValid());
  }

  // A parameter whose type only its value tells.
  const auto optional = connection->PrepareStatement(
      QStringLiteral("SELECT COUNT(*) FROM tab WHERE :all IS NOT NULL OR idx = :idx"));
  // While :all is NULL, the first condition is false and only the row with idx 1 counts. Once :all
  // is 1, the condition holds for both rows and the count becomes 2.
  optional->SetIntByName(QStringLiteral("idx"), 1);
  optional->SetNullByName(QStringLiteral("all"), ftInteger);
  rows = optional->ExecuteQueryPrepared();
  ASSERT_TRUE(rows->First());
  EXPECT_EQ(rows->GetInt(1), 1);
  optional->SetIntByName(QStringLiteral("all"), 1);
  rows = optional->ExecuteQueryPrepared();
  ASSERT_TRUE(rows->First());
  EXPECT_EQ(rows->GetInt(1), 2);

  // A query without rows.
  select->SetInt(1, 99);
  // First and Next are each tried on a fresh result, since either may be the first call a reader
  // makes.
  rows = select->ExecuteQueryPrepared();
  EXPECT_FALSE(rows->First());
  rows = select->ExecuteQueryPrepared();
  EXPECT_FALSE(rows->Next());

  // Fractions of a second kept beyond milliseconds are rounded, carrying into the next day.
  rows = connection
             ->PrepareStatement(QStringLiteral("SELECT {IF SQLite}'2024-02-29 23:59:59.9996'{FI}{IF "
                                               "PG}TIMESTAMP '2024-02-29 23:59:59.9996'{FI}"
                                               "{IF MySQL}CAST('2024-02-29 23:59:59.9996' AS DATETIME(6)){FI}"
                                               "{IF ODBC}TIMESTAMP '2024-02-29 23:59:59.9996'{FI}"))
             ->ExecuteQueryPrepared();
  ASSERT_TRUE(rows->First());
  // 59.9996 s rounds to 60.000 s, which carries through minute, hour and day: 29 February 2024
  // becomes 1 March at 00:00.
  EXPECT_EQ(DateTimeToMSecs(rows->GetTimestamp(1)), DateTimeToMSecs(EncodeDate(2024, 3, 1)));

  // Rows affected, also by name a second time in the text.
  const auto update = connection->PrepareStatement(
      QStringLiteral("UPDATE tab SET memo = :memo WHERE idx >= :min AND (:min > 0 OR memo = :memo)"));
  // Each name stands twice in the text but is set once, so the value has to reach both places.
  // With min = 1 rows 1 and 2 match; with min = 50 none does.
  update->SetStringByName(QStringLiteral("memo"), QStringLiteral("changed"));
  update->SetIntByName(QStringLiteral("min"), 1);
  EXPECT_EQ(update->ExecuteUpdatePrepared(), 2);
  update->SetIntByName(QStringLiteral("min"), 50);
  EXPECT_EQ(update->ExecuteUpdatePrepared(), 0);

  // A transaction rolled back leaves nothing; a committed one keeps its row.
  const auto insertName =
      connection->PrepareStatement(QStringLiteral("INSERT INTO tab (idx, name) VALUES (:idx, :name)"));
  connection->BeginTransaction();
  insertName->SetInt(1, 3);
  insertName->SetString(2, QStringLiteral("three"));
  EXPECT_EQ(insertName->ExecuteUpdatePrepared(), 1);
  EXPECT_EQ(SQLRowCount(*connection), 3);
  connection->RollbackTransaction();
  EXPECT_EQ(SQLRowCount(*connection), 2);
  connection->BeginTransaction();
  // The values 3 and "three" are still bound after the rollback. Had the rolled-back row survived,
  // this insert would break the primary key.
  EXPECT_EQ(insertName->ExecuteUpdatePrepared(), 1);
  connection->CommitTransaction();
  EXPECT_EQ(SQLRowCount(*connection), 3);

  // A unique-key violation carries the server's text, and the connection stays usable.
  insertName->SetInt(1, 4);
  // Only idx was changed, so the name is still "three" and it is the UNIQUE constraint on name
  // that fails, not the primary key. No transaction is open here: in PostgreSQL a failure inside
  // one makes the server refuse further statements until a rollback.
  try {
    insertName->ExecuteUpdatePrepared();
    ADD_FAILURE() << "duplicate name accepted";
  } catch (const ESQLError& error) {
    EXPECT_TRUE(error.Message().contains(QString::fromLatin1(iUniqueViolationText))) << error.what();
    // A duplicate fails again however often it is run, so it must not look like a conflict that is
    // worth a retry.
    EXPECT_FALSE(error.IsSerializationFailure());
  }
  insertName->SetString(2, QStringLiteral("four"));
  EXPECT_EQ(insertName->ExecuteUpdatePrepared(), 1);

  // Other errors come with the server's text too, raised at the first execution.
  const auto wrong = connection->PrepareStatement(QStringLiteral("SELECT nosuchcolumn FROM tab"));
  // The statement was prepared outside the try, so an error raised that early would escape this
  // handler.
  try {
    wrong->ExecuteQueryPrepared();
    ADD_FAILURE() << "bad column accepted";
  } catch (const ESQLError& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("nosuchcolumn"))) << error.what();
  }
  // An unknown name is refused by the setter itself, before anything is executed.
  EXPECT_THROW(insertName->SetIntByName(QStringLiteral("nosuch"), 1), Exception);
  EXPECT_THAT([&] { insertName->SetStringByName(QStringLiteral("nosuch"), {}); },
              testing::ThrowsMessage<Exception>(testing::StrEq("Invalid param: nosuch")));
}

// Hands one connection and one prepared statement from thread to thread. Each worker is joined
// before the next one starts, so this covers use from changing threads, not use at the same time;
// the join also keeps the captured references valid.
void RunSQLFromOtherThreads(const QString& iConnectionString) {
  const Ref<ISQLConnection> connection = CreateSQLConnection(iConnectionString);
  connection->PrepareStatement(QStringLiteral("CREATE TABLE counter (n INTEGER)"))->ExecuteUpdatePrepared();
  const auto insert = connection->PrepareStatement(QStringLiteral("INSERT INTO counter (n) VALUES (:n)"));
  for (int i = 0; i < 4; ++i) {
    std::thread worker([&] {
      connection->BeginTransaction();
      insert->SetInt(1, i);
      insert->ExecuteUpdatePrepared();
      connection->CommitTransaction();
    });
    worker.join();
  }
  const auto rows = connection->PrepareStatement(QStringLiteral("SELECT SUM(n), COUNT(*) FROM counter"))
                        ->ExecuteQueryPrepared();
  ASSERT_TRUE(rows->First());
  // The workers insert 0, 1, 2 and 3, which add up to 6.
  EXPECT_EQ(rows->GetInt(1), 6);
  EXPECT_EQ(rows->GetInt(2), 4);
}

void RunSQLTransactionsAndResultCopies(const QString& iConnectionString) {
  const Ref<ISQLConnection> connection = CreateSQLConnection(iConnectionString);
  connection->PrepareStatement(QStringLiteral("CREATE TABLE item (idx INTEGER, title VARCHAR(20))"))
      ->ExecuteUpdatePrepared();
  const auto insert =
      connection->PrepareStatement(QStringLiteral("INSERT INTO item (idx, title) VALUES (?, ?)"));
  for (TSQLIsolationLevel level :
       {ilUnspecified, ilDirtyRead, ilReadCommitted, ilRepeatableRead, ilSnapshot, ilSerializable}) {
    connection->SetIsolationLevel(level);
    connection->BeginTransaction();
    // The number of the level serves as idx, so the counts below depend on the values of the enum:
    // exactly two of the six levels must be 4 or more.
    insert->SetInt(1, level);
    insert->SetValue(2, QStringLiteral("level %1").arg(level));
    EXPECT_EQ(insert->ExecuteUpdatePrepared(), 1) << level;
    connection->CommitTransaction();
  }
  const auto select = connection->PrepareStatement(
      QStringLiteral("SELECT idx, title FROM item WHERE idx >= :from ORDER BY idx"));
  select->SetValue(1, 4);
  const Ref<ISQLResultSet> first = select->ExecuteQueryPrepared();
  // New rows and a new execution do not change a result already fetched.
  insert->SetInt(1, 9);
  insert->SetValue(2, QVariant());
  insert->ExecuteUpdatePrepared();
  select->SetValue(1, 0);
  const Ref<ISQLResultSet> all = select->ExecuteQueryPrepared();
  int count = 0;
  while (first->Next()) ++count;
  // Levels 4 and 5 only: the row with idx 9 also satisfies the condition but was inserted after
  // this result was fetched.
  EXPECT_EQ(count, 2);
  // First goes back to the start although Next has already run past the last row.
  ASSERT_TRUE(first->First());
  EXPECT_EQ(first->GetString(2), QStringLiteral("level 4"));
  count = 0;
  for (bool row = all->First(); row; row = all->Next()) ++count;
  // Six rows from the levels and the one with idx 9.
  EXPECT_EQ(count, 7);
}

// Checks that queries sent ahead behave as if each had run at the moment it was sent, whatever the
// order in which their results are read.
void RunSQLQueriesSentAhead(const QString& iConnectionString) {
  const Ref<ISQLConnection> connection = CreateSQLConnection(iConnectionString);
  connection->PrepareStatement(QStringLiteral("CREATE TABLE song (idx INTEGER, title VARCHAR(20))"))->ExecuteUpdatePrepared();
  connection->PrepareStatement(QStringLiteral("INSERT INTO song (idx, title) VALUES (1, 'one'), (2, 'two'), (3, 'three')"))
      ->ExecuteUpdatePrepared();
  const auto title = connection->PrepareStatement(QStringLiteral("SELECT title FROM song WHERE idx = :idx"));
  const auto titleOf = [&](int iID) {
    title->SetIntByName(QStringLiteral("idx"), iID);
    return SendQueryAhead(title);
  };
  // A driver may send ahead only what it has prepared, which may take two runs.
  for (int run = 0; run < 2; ++run) EXPECT_TRUE(titleOf(1)->First());
  const auto text = [](const Ref<ISQLResultSet>& iRows) { return iRows->First() ? iRows->GetString(1) : QStringLiteral("(none)"); };

  connection->BeginTransaction();
  // One statement is bound anew for each of these sends before any result is read, so every result
  // has to keep the value it was sent with.
  const Ref<ISQLResultSet> first = titleOf(1);
  const Ref<ISQLResultSet> third = titleOf(3);
  const Ref<ISQLResultSet> unread = titleOf(2);
  const Ref<ISQLResultSet> missing = titleOf(4);
  EXPECT_EQ(connection->PrepareStatement(QStringLiteral("UPDATE song SET title = 'changed' WHERE idx = 3"))->ExecuteUpdatePrepared(), 1);
  const Ref<ISQLResultSet> changed = titleOf(3);
  // The query sent last is read first. It was sent after the update and sees the new title, while
  // third was sent before it and must still give "three".
  EXPECT_EQ(text(changed), QStringLiteral("changed"));
  EXPECT_EQ(text(third), QStringLiteral("three"));
  // There is no song 4, so First returns false and the helper gives "(none)".
  EXPECT_EQ(text(missing), QStringLiteral("(none)"));
  EXPECT_EQ(text(first), QStringLiteral("one"));
  EXPECT_EQ(first->GetColumnCount(), 1);
  connection->CommitTransaction();

  EXPECT_EQ(text(titleOf(3)), QStringLiteral("changed"));
  // This result was left unread over the commit and a later query, and still has to deliver its
  // row.
  EXPECT_EQ(text(unread), QStringLiteral("two"));
}
