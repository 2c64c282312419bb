#pragma once

// Load for benchmarks that measure the program on a busy machine: busy loops at normal priority.

#include <atomic>
#include <thread>
#include <vector>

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
