#pragma once

#include <atomic>
#include <thread>

// A lock for a few instructions' worth of shared state (slide parameters, effect records) that the
// audio thread and control threads both touch. It is never held across a call that can block,
// allocate or run user code, so the audio thread waits at most for a copy of a small record; a
// thread that finds it taken for long (its holder was preempted) yields instead of burning the core.
class TAudioSpinLock {
public:
  void lock() noexcept {
    for (int spins = 0; fFlag.test_and_set(std::memory_order_acquire); ++spins) {
      while (fFlag.test(std::memory_order_relaxed)) {
        if (++spins > kSpinsBeforeYield) std::this_thread::yield();
      }
    }
  }
  bool try_lock() noexcept { return !fFlag.test_and_set(std::memory_order_acquire); }
  void unlock() noexcept { fFlag.clear(std::memory_order_release); }

private:
  static constexpr int kSpinsBeforeYield = 64;
  std::atomic_flag fFlag;
};
