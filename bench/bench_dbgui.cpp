// The database window's item list ("Everything") on an SQLite library of 20,000 items (each in a
// folder, with an attribute and two cue markers), offscreen: from the list's request until its
// rows are prepared, sorted, shown and painted, against the bare "GET /items" of the same rows
// through the same connection (the reference: the answer alone, as the list's request thread
// receives it). The two run one after the other in every round, the list first in even rounds and
// the reference first in odd ones; each side reports the median of its rounds.
// Argument: 0 calm, 1 beside busy loops at normal priority, as many as cores.
//
// No goal is set: the ratio is reported. Counters: "ms_list" and "ms_get" (medians),
// "vs_get" (their ratio), "rows" (the rows of the list, the same as the answer's).
#include "BenchHogs.h"
#include "BenchMedian.h"
#include "BenchSupport.h"
#include "BenchWidgets.h"

#include "DB/GUI/TreeViews/TDBItemTreeView.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/TCoreGUIModule.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"

#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/SQL/ISQLConnection.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kItems = 20000;
constexpr int kFolders = 40;

double Milliseconds(std::chrono::steady_clock::duration iDuration) {
  return std::chrono::duration<double, std::milli>(iDuration).count();
}

void Execute(ISQLConnection& iConnection, const QString& iSQL) {
  iConnection.PrepareStatement(iSQL)->ExecuteUpdatePrepared();
}

// The library's items, made by the database itself from a table of the numbers 1 to 20,000.
void FillLibrary(ISQLConnection& iConnection) {
  const QString n = QStringLiteral("CAST(i AS VARCHAR)");
  const QStringList statements = {
      QStringLiteral("CREATE TABLE bench_numbers (i INT PRIMARY KEY)"),
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                     "INSERT INTO bench_numbers (i) SELECT i FROM n")
          .arg(kItems),
      QStringLiteral("INSERT INTO storages (name, description, defaultLocation) VALUES ('Music', '', '/srv/music/')"),
      QStringLiteral("INSERT INTO folders (parent, name) SELECT NULL, 'Folder ' || %1 FROM bench_numbers "
                     "WHERE i <= %2 ORDER BY i")
          .arg(n)
          .arg(kFolders),
      QStringLiteral("INSERT INTO items (title, artist, type, duration, totalduration, xmltype, storage, filename) "
                     "SELECT 'Song' || CAST(i % 997 AS VARCHAR) || ' take ' || %1, 'Band' || CAST(i % 2000 AS "
                     "VARCHAR), 'Music', 120 + i % 240, 120 + i % 240, 'File', 1, 'Music/' || %1 || '.mp3' "
                     "FROM bench_numbers ORDER BY i")
          .arg(n),
      QStringLiteral("INSERT INTO item_folders (item, folder) SELECT i, i % %1 + 1 FROM bench_numbers").arg(kFolders),
      QStringLiteral("INSERT INTO item_attributes (item, name, value) SELECT i, 'Genre', 'Genre ' || "
                     "CAST(i % 20 AS VARCHAR) FROM bench_numbers"),
      QStringLiteral("INSERT INTO item_cuemarkers (item, type, value) SELECT i, 'CueIn', 0.5 FROM bench_numbers"),
      QStringLiteral("INSERT INTO item_cuemarkers (item, type, value) SELECT i, 'CueOut', 119 + i % 240 FROM "
                     "bench_numbers"),
      QStringLiteral("DROP TABLE bench_numbers"),
  };
  iConnection.BeginTransaction();
  for (const QString& statement : statements) Execute(iConnection, statement);
  iConnection.CommitTransaction();
}

// Serves the window's events and the request thread's answer until iDone holds.
template <class TDone>
void RunLoopUntil(const TDone& iDone) {
  while (!iDone()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void BM_FillEverything(benchmark::State& ioState) {
  TBenchInstance instance(
      {&TCoreModule::ClassInfo(), &TCoreGUIModule::ClassInfo(), &TDBLiteModule::ClassInfo()});
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("library.trdb"));
  QString databaseID;
  {
    const Ref<ISQLConnection> connection = TDBConnectionLite::CreateConnection(file, {}, {});
    databaseID = CreateDBSchema(*connection, QStringLiteral("sqlite"));
    FillLibrary(*connection);
  }
  const Ref<TDBConnectionLite> library = MakeRef<TDBConnectionLite>(instance.Get());
  library->SetFilename(file);
  library->SetDatabaseID(databaseID);
  instance.Get()->GetDatabases()->Add(library);
  library->SetActiveSync();
  if (library->GetState() != dsConnected) {
    ioState.SkipWithError(qPrintable(library->GetErrorMessage()));
    return;
  }

  TDBItemTreeView list(nullptr, instance.Get(), library);
  list.resize(1000, 700);
  list.show();
  QApplication::processEvents();
  int rows = 0;
  const auto fillList = [&] {
    const auto start = std::chrono::steady_clock::now();
    list.SetItemFilter({});
    RunLoopUntil([&] { return !list.IsLoading(); });
    list.repaint();
    rows = list.RowCount();
    const double took = Milliseconds(std::chrono::steady_clock::now() - start);
    list.ClearItemFilter();
    QApplication::processEvents();
    return took;
  };
  int answered = 0;
  const auto bareRequest = [&] {
    const auto start = std::chrono::steady_clock::now();
    answered = library->ProcessRequest(QStringLiteral("GET"), QStringLiteral("/items"), {}, {}, {})->AsArray()->GetCount();
    return Milliseconds(std::chrono::steady_clock::now() - start);
  };
  // The first round pays the first query's and the first paint's costs: not counted.
  fillList();
  bareRequest();

  std::unique_ptr<THogs> hogs;
  if (ioState.range(0) != 0) hogs = std::make_unique<THogs>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<double> listTimes, getTimes;
  for (auto _ : ioState) {
    if (listTimes.size() % 2 == 0) {
      listTimes.push_back(fillList());
      getTimes.push_back(bareRequest());
    } else {
      getTimes.push_back(bareRequest());
      listTimes.push_back(fillList());
    }
  }
  hogs.reset();
  if (rows != kItems || answered != kItems) {
    ioState.SkipWithError("the list or the answer did not hold every item");
    return;
  }
  const double listMedian = Median(listTimes), getMedian = Median(getTimes);
  ioState.counters["ms_list"] = listMedian;
  ioState.counters["ms_get"] = getMedian;
  ioState.counters["vs_get"] = getMedian > 0 ? listMedian / getMedian : 0;
  ioState.counters["rows"] = rows;
}
BENCHMARK(BM_FillEverything)->Arg(0)->Arg(1)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv, TBenchCores::All); }
