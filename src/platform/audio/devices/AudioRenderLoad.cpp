/*
 * Keeps one running total per sound system name, made on first request and kept from then on, so
 * callers can hold the reference and add to it without the lock.
 */
#include "platform/audio/devices/AudioRenderLoad.h"

#include <deque>
#include <mutex>
#include <utility>

namespace {

struct TRenderCounters {
  std::mutex Mutex;
  // A deque: counters handed out keep their place while systems are added.
  std::deque<std::pair<QString, std::atomic<std::int64_t>>> Counters;
};

TRenderCounters& Counters() {
  static TRenderCounters counters;
  return counters;
}

}  // namespace

std::atomic<std::int64_t>& AudioRenderCounter(const QString& iSystemName) {
  TRenderCounters& counters = Counters();
  std::lock_guard lock(counters.Mutex);
  for (auto& [name, counter] : counters.Counters)
    if (name == iSystemName) return counter;
  // An atomic can be neither copied nor moved, so the pair is built in place, its counter starting
  // at 0.
  return counters.Counters.emplace_back(std::piecewise_construct, std::forward_as_tuple(iSystemName),
                                        std::forward_as_tuple(0))
      .second;
}

std::int64_t AudioRenderNanoseconds(const QString& iSystemName) {
  return AudioRenderCounter(iSystemName).load(std::memory_order_relaxed);
}
