#pragma once

// Keeps a benchmark on one core, and on the quietest one: the machine is shared, and whatever else
// runs on a core (another build, a test) would be measured too. Runs benchmarks that are compared
// with each other interleaved. Reads the processor clocks the benchmarks measure with.

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Processor time (user and system) of this process so far, all its threads, in seconds.
inline double ProcessCPUSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Processor time of the calling thread so far, in seconds: the work of the program's other threads
// (and waits for their locks) is not counted.
inline double ThreadCPUSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Processor time of the children that have ended and been waited for so far, in seconds.
inline double ChildrenCPUSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The idle time of every core so far, from /proc/stat (index: core number; -1 where unknown).
inline std::vector<long long> BenchIdleTicks() {
  std::vector<long long> idle;
  std::ifstream stat("/proc/stat");
  for (std::string line; std::getline(stat, line);) {
    if (line.rfind("cpu", 0) != 0 || line.size() < 4 || line[3] < '0' || line[3] > '9') continue;
    std::istringstream fields(line.substr(3));
    long long core = 0, user = 0, nice = 0, system = 0, idleTicks = 0, iowait = 0;
    fields >> core >> user >> nice >> system >> idleTicks >> iowait;
    if (core >= static_cast<long long>(idle.size())) idle.resize(static_cast<std::size_t>(core) + 1, -1);
    idle[static_cast<std::size_t>(core)] = idleTicks + iowait;
  }
  return idle;
}

// Pins the whole program (and the processes it starts) to one core: TREVALON_BENCH_CPU when set,
// else the core of the current affinity that was idle longest over a quarter of a second.
inline void PinToOneCore() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  int chosen = -1;
  if (const char* wanted = std::getenv("TREVALON_BENCH_CPU")) {
    chosen = std::atoi(wanted);
  } else {
    const std::vector<long long> before = BenchIdleTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const std::vector<long long> after = BenchIdleTicks();
    long long best = -1;
    for (std::size_t core = 0; core < after.size() && core < before.size(); ++core) {
      if (!CPU_ISSET(core, &allowed) || before[core] < 0 || after[core] < 0) continue;
      if (after[core] - before[core] > best) {
        best = after[core] - before[core];
        chosen = static_cast<int>(core);
      }
    }
  }
  if (chosen < 0) chosen = sched_getcpu();
  if (chosen < 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(chosen, &one);
  if (sched_setaffinity(0, sizeof one, &one) == 0) std::fprintf(stderr, "pinned to core %d\n", chosen);
}

// Runs the registered benchmarks with their repetitions in random order, each reported as the
// median of five unless the command line says otherwise: run one after the other, cases compared
// with each other drift with the machine's load and warmth, and their ratio with the order.
inline int RunBenchmarksInterleaved(int iArgc, char** iArgv) {
  std::vector<char*> arguments(iArgv, iArgv + iArgc);
  const auto given = [&](const char* iFlag) {
    for (int i = 1; i < iArgc; ++i)
      if (std::strncmp(iArgv[i], iFlag, std::strlen(iFlag)) == 0) return true;
    return false;
  };
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char repetitions[] = "--benchmark_repetitions=5";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  if (!given("--benchmark_enable_random_interleaving")) arguments.push_back(interleave);
  if (!given("--benchmark_repetitions")) arguments.push_back(repetitions);
  if (!given("--benchmark_report_aggregates_only")) arguments.push_back(aggregates);
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
