#pragma once

// Keeps a benchmark on one core, and on the quietest one: the machine is shared, and whatever else
// runs on a core (another build, a test) would be measured too.

#include <sched.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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
