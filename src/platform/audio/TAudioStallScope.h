#pragma once

#include <atomic>
#include <cstdint>

// Marks the calling thread while it renders for an output: a source that is read ahead and finds
// its ring empty in the middle of its stream (its decoder thread fell behind) counts a stall on
// the counter of the output being rendered, however deep in mixers the source plays. That is
// silence the device itself never sees: it got its frames, with a source missing from them.
class TAudioStallScope {
public:
  explicit TAudioStallScope(std::atomic<std::int64_t>& iStalls) noexcept : fPrevious(Current()) {
    Current() = &iStalls;
  }
  ~TAudioStallScope() { Current() = fPrevious; }
  TAudioStallScope(const TAudioStallScope&) = delete;
  TAudioStallScope& operator=(const TAudioStallScope&) = delete;

  // Counts one stall for the output the calling thread renders now, if any. // [audio thread]
  static void Count() noexcept {
    if (std::atomic<std::int64_t>* stalls = Current()) stalls->fetch_add(1, std::memory_order_relaxed);
  }

private:
  static std::atomic<std::int64_t>*& Current() noexcept {
    thread_local std::atomic<std::int64_t>* stalls = nullptr;
    return stalls;
  }
  std::atomic<std::int64_t>* fPrevious;
};
