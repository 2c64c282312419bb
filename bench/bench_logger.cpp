// The system log: what SystemLog costs the calling thread (it only posts), and how many lines per
// second the logger's thread handles with the in-memory log full at its default limit of 10000
// entries (every line adds one, drops the oldest and recounts the categories), without and with
// the system log file (opened, appended and closed per line).
//
// Counters: "post_us" = calling-thread time per SystemLog call (target: under 5 µs, callers never
// wait for the logger); "lines_per_s" = lines handled per second by the logger's thread (target:
// at least 10000 without the file).
#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/TIniFileConfiguration.h"
#include "Classes/Config/TLocalSettings.h"
#include "Classes/Logging/TLogger.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TMessageDispatcher.h"
#include "Classes/Objects/TStandaloneDispatcherScope.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using TLoggerBenchClock = std::chrono::steady_clock;

Ref<ILogger> CreateBenchLogger(const QTemporaryDir& iFolder, bool iWithFile) {
  Ref<IConfiguration> config;
  if (iWithFile) {
    QFile settings(iFolder.filePath(QStringLiteral("Trevalon.ini")));
    if (!settings.open(QIODevice::WriteOnly)) return nullptr;
    settings.write("[SystemLogFile]\nFilename=" + iFolder.filePath(QStringLiteral("system.log")).toUtf8() +
                   "\n");
    settings.close();
    config = MakeRef<TIniFileConfiguration>(iFolder.path(), std::make_shared<const TLocalSettings>());
  }
  Ref<ILogger> logger = CreateLogger(nullptr, {config, {}});
  // Fill the in-memory log to its limit first, so every measured line also trims and recounts.
  for (int i = 0; i < TLoggerSettings::kDefaultEntryLimit; ++i)
    logger->SystemLog(lcInfo, QStringLiteral("fill"), true);
  WaitUntilLogged(logger, 60000);
  return logger;
}

void BM_SystemLogLines(benchmark::State& ioState) {
  const bool withFile = ioState.range(0) != 0;
  TMessageDispatcher dispatcher;
  TStandaloneDispatcherScope scope(dispatcher);
  QTemporaryDir folder;
  Ref<ILogger> logger = CreateBenchLogger(folder, withFile);
  if (!logger) {
    ioState.SkipWithError("cannot write the settings");
    return;
  }
  const QString line = QStringLiteral("Player 1: started \"Artist - Title\" on device Main");
  constexpr int kBatch = 1000;
  double postSeconds = 0;
  double handleSeconds = 0;
  for (auto _ : ioState) {
    const auto start = TLoggerBenchClock::now();
    for (int i = 0; i < kBatch; ++i) logger->SystemLog(lcStatus, line, false);
    const auto posted = TLoggerBenchClock::now();
    WaitUntilLogged(logger, 600000);
    const auto handled = TLoggerBenchClock::now();
    postSeconds += std::chrono::duration<double>(posted - start).count();
    handleSeconds += std::chrono::duration<double>(handled - start).count();
  }
  const double lines = static_cast<double>(ioState.iterations()) * kBatch;
  ioState.counters["post_us"] = postSeconds / lines * 1e6;
  ioState.counters["lines_per_s"] = lines / handleSeconds;
  logger.Reset();
  WaitUntilMessagesIdle();
}

}  // namespace

BENCHMARK(BM_SystemLogLines)->Arg(0)->Arg(1)->ArgName("file")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
