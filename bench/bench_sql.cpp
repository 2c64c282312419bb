// The SQL wrapper against the same loops written directly on libsqlite3: 100,000 inserts in one
// transaction and 100,000 point selects by key, each alone (autocommit, where SQLite's file locking
// per statement hides much of the wrapper's cost: argument 0) and all inside one read transaction
// (argument 1). The wrapper should cost less than 1.3 times the direct code (compare the Wrapper
// and Direct lines of each pair).
#include "BenchCore.h"

#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "Classes/SQL/TSQLDateTimeText.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <vector>

namespace {

// Builds a fixed set of rows once, then runs matching pairs of benchmarks over it, one of each
// pair through ISQLConnection and one through the sqlite3 C calls. The insert benchmarks give
// every iteration a database of its own in a temporary folder. The select benchmarks share a
// single database, filled through the wrapper on first use, which the direct variant opens again
// by path on its own handle. Both members of a pair must do the same work per row, text and date
// conversion included, or their times can't be compared.
constexpr int kRows = 100000;

struct TBenchRow {
  QString Title;
  QByteArray TitleUtf8;
  double Duration;
  TDateTime Added;
  QByteArray AddedText;
};

// The values both loops write, made before timing so that only the database work is measured.
const std::vector<TBenchRow>& BenchRows() {
  // Built by the first call and kept for the process, so callers touch it once before their timed
  // loop.
  static const std::vector<TBenchRow> rows = [] {
    std::vector<TBenchRow> result(kRows);
    for (int i = 0; i < kRows; ++i) {
      TBenchRow& row = result[i];
      row.Title = QStringLiteral("Title number %1 – Künstler").arg(i);
      row.TitleUtf8 = row.Title.toUtf8();
      row.Duration = 180.5 + i % 100;
      row.Added = EncodeDateTime(2024, 1, 1) + i * kOneMinute;
      row.AddedText = TSQLDateTimeText::Format(row.Added, vkDateTime).toUtf8();
    }
    return result;
  }();
  return rows;
}

// idx as INTEGER PRIMARY KEY is SQLite's rowid, so a select by idx is one b-tree lookup and a
// second insert of the same idx fails.
const char* const kBenchCreate =
    "CREATE TABLE items (idx INTEGER PRIMARY KEY, title TEXT, duration REAL, added DATETIME)";

QString BenchConnectionString(const QTemporaryDir& iFolder) {
  return QStringLiteral("DriverID=SQLite;Database=\"%1/bench.trdb\";Synchronous=off;LockingMode=Normal")
      .arg(iFolder.path());
}

void WrapperInsert(ISQLConnection& iConnection) {
  const auto insert = iConnection.PrepareStatement(QStringLiteral(
      "INSERT INTO items (idx, title, duration, added) VALUES (:idx, :title, :duration, :added)"));
  const auto& rows = BenchRows();
  iConnection.BeginTransaction();
  // Parameters count from 1 in the order the names appear in the statement, and idx takes the
  // values 0 to 99,999 that the selects later look up.
  for (int i = 0; i < kRows; ++i) {
    insert->SetInt(1, i);
    insert->SetString(2, rows[i].Title);
    insert->SetFloat(3, rows[i].Duration);
    insert->SetTimestamp(4, rows[i].Added);
    insert->ExecuteUpdatePrepared();
  }
  iConnection.CommitTransaction();
}

void DirectInsert(sqlite3* iHandle) {
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v3(iHandle, "INSERT INTO items (idx, title, duration, added) VALUES (?1, ?2, ?3, ?4)", -1,
                     SQLITE_PREPARE_PERSISTENT, &insert, nullptr);
  const auto& rows = BenchRows();
  // IMMEDIATE takes the write lock here instead of at the first insert.
  sqlite3_exec(iHandle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (int i = 0; i < kRows; ++i) {
    // The direct code converts its texts as any caller holding QStrings would.
    const QByteArray title = rows[i].Title.toUtf8();
    const QByteArray added = TSQLDateTimeText::Format(rows[i].Added, vkDateTime).toUtf8();
    sqlite3_bind_int(insert, 1, i);
    // SQLITE_TRANSIENT makes SQLite copy the bytes; the binding outlives the reset, while title
    // and added end with this round.
    sqlite3_bind_text(insert, 2, title.constData(), static_cast<int>(title.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 3, rows[i].Duration);
    sqlite3_bind_text(insert, 4, added.constData(), static_cast<int>(added.size()), SQLITE_TRANSIENT);
    sqlite3_step(insert);
    // Without the reset, the next round's binds would be refused as misuse.
    sqlite3_reset(insert);
  }
  sqlite3_exec(iHandle, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(insert);
}

void BM_InsertWrapper(benchmark::State& state) {
  BenchRows();
  for (auto _ : state) {
    state.PauseTiming();
    // A new folder per iteration, because the same keys can't be inserted twice into one table.
    // Declared before the connection, it is destroyed after it.
    QTemporaryDir folder;
    const auto connection = CreateSQLConnection(BenchConnectionString(folder));
    connection->PrepareStatement(QString::fromLatin1(kBenchCreate))->ExecuteUpdatePrepared();
    state.ResumeTiming();
    WrapperInsert(*connection);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_InsertWrapper)->Unit(benchmark::kMillisecond);

void BM_InsertDirect(benchmark::State& state) {
  BenchRows();
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir folder;
    sqlite3* handle = nullptr;
    sqlite3_open((folder.path() + QStringLiteral("/bench.trdb")).toUtf8().constData(), &handle);
    sqlite3_exec(handle, "PRAGMA synchronous = off", nullptr, nullptr, nullptr);
    sqlite3_exec(handle, kBenchCreate, nullptr, nullptr, nullptr);
    state.ResumeTiming();
    DirectInsert(handle);
    state.PauseTiming();
    // Closes fully only because DirectInsert has finalized its statement; with one left open,
    // sqlite3_close returns busy and keeps the handle.
    sqlite3_close(handle);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_InsertDirect)->Unit(benchmark::kMillisecond);

// One filled database for both select loops.
struct TBenchDatabase {
  // Must stay ahead of Connection: members are initialised in declaration order, and the
  // connection string needs the folder's path.
  QTemporaryDir Folder;
  Ref<ISQLConnection> Connection;
  TBenchDatabase() : Connection(CreateSQLConnection(BenchConnectionString(Folder))) {
    Connection->PrepareStatement(QString::fromLatin1(kBenchCreate))->ExecuteUpdatePrepared();
    WrapperInsert(*Connection);
  }
};

TBenchDatabase& BenchDatabase() {
  static TBenchDatabase database;
  return database;
}

void BM_SelectWrapper(benchmark::State& state) {
  ISQLConnection& connection = *BenchDatabase().Connection;
  const auto select = connection.PrepareStatement(
      QStringLiteral("SELECT title, duration, added FROM items WHERE idx = :idx"));
  const bool inTransaction = state.range(0) != 0;
  double sum = 0;
  for (auto _ : state) {
    if (inTransaction) connection.BeginTransaction();
    for (int i = 0; i < kRows; ++i) {
      // 7919 shares no factor with 100,000, so the loop visits every key exactly once in scattered
      // order: i = 13 gives 102,947 and so key 2,947. The product fits an int up to i = 271,181,
      // which limits how far kRows can grow.
      select->SetInt(1, (i * 7919) % kRows);
      const auto rows = select->ExecuteQueryPrepared();
      rows->First();
      const QString title = rows->GetString(1);
      sum += rows->GetFloat(2) + rows->GetTimestamp(3) + title.size();
    }
    if (inTransaction) connection.CommitTransaction();
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SelectWrapper)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SelectDirect(benchmark::State& state) {
  // Makes sure the file is filled before it is opened below, and outside the timed loop.
  BenchDatabase();
  sqlite3* handle = nullptr;
  sqlite3_open((BenchDatabase().Folder.path() + QStringLiteral("/bench.trdb")).toUtf8().constData(), &handle);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v3(handle, "SELECT title, duration, added FROM items WHERE idx = ?1", -1,
                     SQLITE_PREPARE_PERSISTENT, &select, nullptr);
  const bool inTransaction = state.range(0) != 0;
  double sum = 0;
  for (auto _ : state) {
    if (inTransaction) sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < kRows; ++i) {
      sqlite3_bind_int(select, 1, (i * 7919) % kRows);
      if (sqlite3_step(select) == SQLITE_ROW) {
        // Columns count from 0 here but from 1 in the wrapper. The text is copied into a QString
        // because SQLite's pointer is invalid after the reset.
        const QString title = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                                sqlite3_column_bytes(select, 0));
        TDateTime added = 0;
        TSQLDateTimeText::TryParse(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)),
                              sqlite3_column_bytes(select, 2)),
            added);
        sum += sqlite3_column_double(select, 1) + added + title.size();
      }
      // Also ends the statement's implicit read transaction when no BEGIN is active, so with
      // argument 0 each select locks and unlocks the file.
      sqlite3_reset(select);
    }
    if (inTransaction) sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
  }
  benchmark::DoNotOptimize(sum);
  sqlite3_finalize(select);
  sqlite3_close(handle);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SelectDirect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksInterleaved(argc, argv); }
