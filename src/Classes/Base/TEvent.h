#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// A waitable flag. The state is kept under a lock and waiters check it as the predicate of a
// condition variable, so a SetEvent made before the wait begins is seen by that wait. Waits with a
// time-out are measured by the process's clock (Clock()). Owned, not reference counted.
class TEvent {
public:
  // A manual-reset event stays set until ResetEvent; an auto-reset event is cleared by the one wait
  // it releases.
  explicit TEvent(bool iManualReset = false, bool iInitiallySet = false);
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;

  void SetEvent();
  void ResetEvent();
  bool IsSet() const;

  // Waits until the event is set or iMilliseconds (kInfinite: no limit) passed on the clock;
  // true when the event was set. 0 only looks.
  bool WaitFor(std::uint32_t iMilliseconds);

private:
  mutable std::mutex fMutex;
  std::condition_variable fCondition;
  const bool fManualReset;
  bool fSet;
};
