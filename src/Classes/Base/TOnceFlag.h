#pragma once

#include <atomic>

// Runs a function once, as std::call_once does (a call that throws leaves the flag unset for the
// next caller; callers meanwhile wait for the running one). It exists because glibc's
// pthread_once, under std::call_once, ends every first call with a futex system call that wakes
// waiters whether or not any wait; every instance object passes through such a flag when it is
// made or freed, so a load of thousands of items made that call tens of times per item. Here a
// first call that nobody waited for touches only the flag.
class TOnceFlag {
public:
  template <class TFunction>
  void Call(TFunction&& iFunction) {
    if (fState.load(std::memory_order_acquire) != kDone) CallSlow(iFunction);
  }

private:
  enum : int { kIdle, kRunning, kDone };

  template <class TFunction>
  void CallSlow(TFunction& iFunction) {
    int state = fState.load(std::memory_order_acquire);
    while (state != kDone) {
      if (state == kRunning) {
        // std::atomic's wait and notify keep a count of waiters: the notify below makes a system
        // call only when a caller waits here.
        fState.wait(kRunning, std::memory_order_acquire);
        state = fState.load(std::memory_order_acquire);
        continue;
      }
      if (!fState.compare_exchange_weak(state, kRunning, std::memory_order_acquire)) continue;
      try {
        iFunction();
      } catch (...) {
        fState.store(kIdle, std::memory_order_release);
        fState.notify_all();
        throw;
      }
      fState.store(kDone, std::memory_order_release);
      fState.notify_all();
      return;
    }
  }

  std::atomic<int> fState{kIdle};
};
