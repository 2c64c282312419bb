// The GUI's caches against the plain database work they stand for. The peak data cache: a lookup
// of one block (GetPeakData, which opens its connection, makes sure of its table and refreshes the
// blocks of the source) beside a SELECT of the same row through the SQL wrapper, on a connection
// kept open (argument 0) and on one opened for the row (argument 1); goal at most 1.5 times the
// SELECT. And 1,000 stores of new blocks by a new service, whose first store prunes.
#include "BenchSupport.h"

#include "modules/CoreGUI/PeakData/TPeakDataService.h"

#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLResultSet.h"
#include "Classes/SQL/SQLConnectionFactory.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kSources = 100;
// A waveform's first levels: 1 + 2 + 4 blocks.
constexpr int kLevels = 3;
constexpr int kStores = 1000;

QString SourceURL(int iSource) {
  return QStringLiteral("file:///music/track %1.wav").arg(iSource);
}

TPeakData BenchBlock(float iValue) {
  TPeakData data;
  data.fill(iValue);
  return data;
}

// An instance whose peak data cache holds the first levels of kSources sources.
struct TBenchCache {
  TBenchInstance Instance{std::vector<const TInstanceObjectClass*>{}};
  Ref<TPeakDataService> Service = MakeRef<TPeakDataService>(Instance.Get());
  TBenchCache() {
    for (int source = 0; source < kSources; ++source)
      for (int level = 0; level < kLevels; ++level)
        for (int index = 0; index < (1 << level); ++index)
          Service->SetPeakData(SourceURL(source), level, BenchBlock(float(source) / kSources), index);
  }
  Ref<ISQLConnection> Connect() {
    return CreateSQLConnection(QStringLiteral("Database=") + Service->DatabaseFilename() +
                               QStringLiteral(";Synchronous=off;SharedCache=False;LockingMode=Normal;"
                                              "DateTimeFormat=String;StringFormat=Unicode;DriverID=SQLite"));
  }
};

TBenchCache& BenchCache() {
  static TBenchCache cache;
  return cache;
}

void BM_PeakDataLookup(benchmark::State& state) {
  TPeakDataService& service = *BenchCache().Service;
  TPeakData data;
  int found = 0;
  int i = 0;
  for (auto _ : state) {
    const int source = (i * 37) % kSources;
    found += service.GetPeakData(SourceURL(source), 2, data, 0, i % 4) ? 1 : 0;
    ++i;
  }
  benchmark::DoNotOptimize(data);
  if (found != i) state.SkipWithError("a block was not found");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PeakDataLookup)->Unit(benchmark::kMicrosecond);

void BM_PeakDataPlainSelect(benchmark::State& state) {
  TBenchCache& cache = BenchCache();
  const bool connectEach = state.range(0) != 0;
  Ref<ISQLConnection> connection = connectEach ? Ref<ISQLConnection>() : cache.Connect();
  const QString select = QStringLiteral("SELECT data FROM peakdata2 WHERE url=:url AND level=:level AND idx=:idx");
  TPeakData data;
  int i = 0;
  for (auto _ : state) {
    if (connectEach) connection = cache.Connect();
    const Ref<ISQLPreparedStatement> statement = connection->PrepareStatement(select);
    statement->SetStringByName(QStringLiteral("url"), SourceURL((i * 37) % kSources));
    statement->SetIntByName(QStringLiteral("level"), 2);
    statement->SetIntByName(QStringLiteral("idx"), i % 4);
    const Ref<ISQLResultSet> rows = statement->ExecuteQueryPrepared();
    if (!rows->First()) state.SkipWithError("a block was not found");
    const QByteArray bytes = rows->GetBinaryStream(1);
    std::memcpy(data.data(), bytes.constData(), sizeof data);
    ++i;
  }
  benchmark::DoNotOptimize(data);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PeakDataPlainSelect)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PeakDataStores(benchmark::State& state) {
  TBenchCache& cache = BenchCache();
  const TPeakData block = BenchBlock(0.5f);
  int round = 0;
  for (auto _ : state) {
    // A new service prunes at its first store, as after a start of the program.
    const auto service = MakeRef<TPeakDataService>(cache.Instance.Get());
    for (int i = 0; i < kStores; ++i)
      service->SetPeakData(QStringLiteral("http://stream.example/%1").arg(round), 0, block, i);
    state.PauseTiming();
    service->DeletePeakData(QStringLiteral("http://stream.example/%1").arg(round));
    ++round;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kStores);
}
BENCHMARK(BM_PeakDataStores)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  PinToOneCore();
  return RunBenchmarksInterleaved(argc, argv);
}
