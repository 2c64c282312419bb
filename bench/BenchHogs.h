#pragma once

// Load for benchmarks that measure the program on a busy machine: busy loops at normal priority,
// and compilers started one after another as a build starts them.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sched.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// The cores the benchmark may run on (its affinity: a benchmark started under taskset loads only
// those), at least one.
inline unsigned BenchUsableCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
}

// iCount busy loops at normal priority, running until destroyed.
class THogs {
public:
  explicit THogs(unsigned iCount) {
    for (unsigned i = 0; i < iCount; ++i)
      fThreads.emplace_back([this] {
        while (!fStop.load(std::memory_order_relaxed)) {
        }
      });
  }
  ~THogs() {
    fStop = true;
    for (std::thread& thread : fThreads) thread.join();
  }
  THogs(const THogs&) = delete;
  THogs& operator=(const THogs&) = delete;

private:
  std::atomic<bool> fStop{false};
  std::vector<std::thread> fThreads;
};

// iCount loops at normal priority, each compiling a translation unit of standard headers again
// and again until destroyed: processes that start, allocate, read headers and end, as a build's.
class TBuildLoad {
public:
  explicit TBuildLoad(int iCount) {
    if (iCount <= 0) return;
    QFile unit(fFolder.filePath(QStringLiteral("unit.cpp")));
    unit.open(QIODevice::WriteOnly);
    unit.write("#include <algorithm>\n#include <map>\n#include <regex>\n#include <sstream>\n#include <string>\n"
               "#include <vector>\nint main() { std::map<std::string, std::vector<int>> m; std::ostringstream s;\n"
               "s << m.size(); return std::regex_match(s.str(), std::regex(\"a+b*\")); }\n");
    unit.close();
    const QString stop = fFolder.filePath(QStringLiteral("stop"));
    for (int i = 0; i < iCount; ++i) {
      auto& loop = fLoops.emplace_back(std::make_unique<QProcess>());
      loop->start(QStringLiteral("sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("while [ ! -e '%1' ]; do c++ -std=c++20 -O2 -c '%2' -o '%3'; done")
                       .arg(stop, unit.fileName(), fFolder.filePath(QStringLiteral("unit%1.o").arg(i)))});
      loop->waitForStarted();
    }
  }
  ~TBuildLoad() {
    QFile(fFolder.filePath(QStringLiteral("stop"))).open(QIODevice::WriteOnly);
    for (auto& loop : fLoops) loop->waitForFinished(120000);
  }
  TBuildLoad(const TBuildLoad&) = delete;
  TBuildLoad& operator=(const TBuildLoad&) = delete;

private:
  QTemporaryDir fFolder;
  std::vector<std::unique_ptr<QProcess>> fLoops;
};
