/*
 * Checks a pool that keeps SQLite connections open between operations. Take() lends a connection
 * for a connection string as a lease, and the end of the lease's scope hands it back. The set-up
 * function given to the pool runs on each connection it opens; here it counts in fOpened and
 * stores the count in the connection, so equal numbers mean reuse and a higher one means a new
 * connection. The tests vary what happens between two leases, or overlap them.
 */
#include "Classes/SQL/TKeptSQLConnections.h"

#include "Classes/Base/Exception.h"
#include "Classes/SQL/ISQLResultSet.h"
#include "Classes/SQL/TSQLPreparedStatement.h"

#include "support/TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Every connection a pool opens is numbered by its set-up in a temporary table, which lives as long
// as its connection: an operation can tell which connection it runs on.
class KeptSQLConnections : public TTempFolderTest {
protected:
  // Numbering starts again at 1 with each pool. The set-up function captures the fixture and its
  // counter, so only one pool at a time gives meaningful numbers.
  std::unique_ptr<TKeptSQLConnections> NewPool() {
    fOpened = 0;
    return std::make_unique<TKeptSQLConnections>([this](ISQLConnection& ioConnection) {
      ++fOpened;
      // The first table goes into the file itself, where a second connection finds it already
      // present, hence IF NOT EXISTS. The temporary table is private to each connection and needs
      // no such guard.
      for (const QString& statement : {QStringLiteral("CREATE TABLE IF NOT EXISTS schema (n INT)"),
                                       QStringLiteral("CREATE TEMP TABLE opened (n INT)"),
                                       QStringLiteral("INSERT INTO opened VALUES (%1)").arg(fOpened)})
        ioConnection.PrepareStatement(statement)->ExecuteUpdatePrepared();
    });
  }
  QString ConnectionString(const QString& iFile = QStringLiteral("cache.db")) const {
    return QStringLiteral("DriverID=SQLite;Database=%1;Synchronous=off").arg(TempPath(iFile));
  }
  static int Number(ISQLConnection& iConnection) {
    const Ref<ISQLResultSet> rows =
        iConnection.PrepareStatement(QStringLiteral("SELECT n FROM temp.opened"))->ExecuteQueryPrepared();
    // Numbers start at 1, so 0 can only mean that the set-up left no row.
    return rows->First() ? rows->GetInt(1) : 0;
  }
  // The number of the connection an operation on the file runs on.
  int Operation(TKeptSQLConnections& ioPool, const QString& iFile = QStringLiteral("cache.db")) {
    // The lease ends after the number has been read, so the next operation can get the same
    // connection.
    const TKeptSQLConnections::TLease connection = ioPool.Take(ConnectionString(iFile));
    return Number(*connection);
  }

  int fOpened = 0;
};

TEST_F(KeptSQLConnections, AConnectionIsKeptUntilItFailsOrItsFileOrNameChanges) {
  using TBetween = std::function<void(TKeptSQLConnections& ioPool)>;
  struct TCase {
    const char* What;
    TBetween Between;
    int Next;  // the connection of the next operation on the file; 1 is the first operation's
  };
  const TCase cases[] = {
      {"nothing", [](TKeptSQLConnections&) {}, 1},
      {"an operation that raised",
       [this](TKeptSQLConnections& ioPool) {
         try {
           // The exception leaves the scope of the lease, so the connection counts as failed and
           // is not kept; the next operation gets number 2.
           const TKeptSQLConnections::TLease connection = ioPool.Take(ConnectionString());
           throw Exception(QStringLiteral("the cache is damaged"));
         } catch (const Exception&) {
         }
       },
       2},
      {"an operation that caught what it raised",
       [this](TKeptSQLConnections& ioPool) {
         const TKeptSQLConnections::TLease connection = ioPool.Take(ConnectionString());
         // The exception is caught while the lease is still in scope. The lease then ends normally
         // and connection 1 stays in use.
         try {
           connection->PrepareStatement(QStringLiteral("SELECT * FROM missing"))->ExecuteQueryPrepared();
         } catch (const Exception&) {
         }
       },
       1},
      {"the file removed",
       [this](TKeptSQLConnections&) { ASSERT_TRUE(QFile::remove(TempPath("cache.db"))); },
       2},
      {"the file replaced by a copy",
       [this](TKeptSQLConnections&) {
         // Path and contents stay the same and only the file behind the name is another, so
         // comparing names is not enough. A connection to the removed file would go on working
         // apart from the new one.
         ASSERT_TRUE(QFile::copy(TempPath("cache.db"), TempPath("copy.db")));
         ASSERT_TRUE(QFile::remove(TempPath("cache.db")));
         ASSERT_TRUE(QFile::rename(TempPath("copy.db"), TempPath("cache.db")));
       },
       2},
      {"an operation on another file",
       [this](TKeptSQLConnections& ioPool) { Operation(ioPool, "other.db"); }, 3},
  };
  // In the last case other.db takes number 2 and cache.db then gets 3 instead of 1: turning to
  // another file gives up the connection kept for the first.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Every case starts without the file of the one before, whose pool is already destroyed at the
    // end of its pass.
    QFile::remove(TempPath("cache.db"));
    const std::unique_ptr<TKeptSQLConnections> pool = NewPool();
    ASSERT_EQ(Operation(*pool), 1);
    c.Between(*pool);
    EXPECT_EQ(Operation(*pool), c.Next);
    // A new connection was set up on the file it opened.
    EXPECT_TRUE(QFile::exists(TempPath("cache.db")));
  }
}

TEST_F(KeptSQLConnections, OperationsAtTheSameTimeRunOnConnectionsOfTheirOwn) {
  const std::unique_ptr<TKeptSQLConnections> pool = NewPool();
  {
    const TKeptSQLConnections::TLease first = pool->Take(ConnectionString());
    const TKeptSQLConnections::TLease second = pool->Take(ConnectionString());
    EXPECT_EQ(Number(*first), 1);
    EXPECT_EQ(Number(*second), 2);
  }
  // Both are kept; no third is opened.
  EXPECT_NE(Operation(*pool), 0);
  // Which of the two connections comes first is left open, so only their being different is
  // checked; the count of 2 below shows that both were reused.
  const TKeptSQLConnections::TLease first = pool->Take(ConnectionString());
  const TKeptSQLConnections::TLease second = pool->Take(ConnectionString());
  EXPECT_NE(Number(*first), Number(*second));
  EXPECT_EQ(fOpened, 2);
}

TEST_F(KeptSQLConnections, AKeptConnectionKeepsItsStatementsPrepared) {
  const QString select = QStringLiteral("SELECT n FROM temp.opened WHERE n >= :least");
  // How often the connection's statement was prepared before this operation runs it.
  const auto preparedBefore = [&](TKeptSQLConnections& ioPool) {
    const TKeptSQLConnections::TLease connection = ioPool.Take(ConnectionString());
    auto& statement = dynamic_cast<TSQLPreparedStatement&>(connection.Statement(select));
    // Read before the statement runs, because the first execution does the preparing: the first
    // operation sees 0, the second 1.
    const int count = statement.PrepareCount();
    statement.SetIntByName(QStringLiteral("least"), 0);
    EXPECT_TRUE(statement.ExecuteQueryPrepared()->First());
    return count;
  };
  const std::unique_ptr<TKeptSQLConnections> pool = NewPool();
  EXPECT_EQ(preparedBefore(*pool), 0);
  EXPECT_EQ(preparedBefore(*pool), 1);
  // A statement is the connection's: a connection closed after a failure takes its statements along.
  try {
    // This lease gets connection 1 with its prepared statement, and the exception then discards
    // both.
    const TKeptSQLConnections::TLease connection = pool->Take(ConnectionString());
    connection.Statement(select);
    throw Exception(QStringLiteral("the cache is damaged"));
  } catch (const Exception&) {
  }
  EXPECT_EQ(preparedBefore(*pool), 0);
  // One connection served the first three leases, the other the operation after the failure.
  EXPECT_EQ(fOpened, 2);
}
