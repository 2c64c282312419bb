#pragma once

#include <atomic>

// A lock for a few instructions' worth of shared state (sync lists, slide parameters, effect
// records) that the audio thread and control threads both touch. It is never held across a call
// that can block, allocate on the audio side or run user code, so the audio thread waits at most
// for a copy of a small record.
class TAudioSpinLock {
public:
  void lock() noexcept {
    while (fFlag.test_and_set(std::memory_order_acquire)) {
      while (fFlag.test(std::memory_order_relaxed)) {
      }
    }
  }
  bool try_lock() noexcept { return !fFlag.test_and_set(std::memory_order_acquire); }
  void unlock() noexcept { fFlag.clear(std::memory_order_release); }

private:
  std::atomic_flag fFlag;
};
