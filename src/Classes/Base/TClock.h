#pragma once

#include "Classes/Base/TDateTime.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

// A time-out that never ends.
inline constexpr std::uint32_t kInfinite = 0xFFFFFFFF;

// The source of the process's time: wall time, the millisecond tick counter and the measure of
// every wait with a time-out. Code reads it through Clock(); tests install a TTestClock so that
// time passes only when the test advances it. Thread-safe.
class TClock {
public:
  virtual ~TClock() = default;

  // The local wall time.
  virtual TDateTime Now() const = 0;
  // Milliseconds on a monotonic counter (since system start for the real clock).
  virtual std::int64_t Ticks() const = 0;

  // Waits on iCondition (iLock held on entry and on return) until iReady() holds or the tick
  // counter reaches iDeadline; returns whether iReady() returned true. iReady is evaluated under
  // iLock, so a notification made under the same lock before the wait is never lost. A test clock
  // releases iLock briefly before returning: take what the wait is for (a signal, a lock) inside
  // iReady, which may therefore change state and is not called again once it returned true.
  virtual bool WaitUntil(std::unique_lock<std::mutex>& iLock, std::condition_variable& iCondition,
                         std::int64_t iDeadline, const std::function<bool()>& iReady) = 0;

  // As WaitUntil, with a time-out from now; kInfinite waits without limit.
  bool WaitFor(std::unique_lock<std::mutex>& iLock, std::condition_variable& iCondition,
               std::uint32_t iMilliseconds, const std::function<bool()>& iReady);
  // The tick at which a wait of iMilliseconds from now ends (INT64_MAX for kInfinite).
  std::int64_t DeadlineAfter(std::uint32_t iMilliseconds) const;
  // Blocks the calling thread for iMilliseconds of this clock's time.
  void Sleep(std::uint32_t iMilliseconds);
};

// The current clock of the process (the real clock unless a test installed another).
TClock& Clock();

// The clock that reads the system.
TClock& RealClock();

// A clock that stands still until the test moves it. Waits on it end when their predicate holds
// or when Advance/SetNow moves the tick counter past their deadline, never on real time passing.
// Destroying the clock ends the waits still blocked on it as if their deadline had come (a thread
// that outlives the test's clock goes on with the process's current clock).
class TTestClock : public TClock {
public:
  // Starts at iNow (a fixed, reproducible day by default) with the tick counter at iTicks.
  explicit TTestClock(TDateTime iNow = EncodeDateTime(2024, 1, 15, 12, 0, 0),
                      std::int64_t iTicks = 1'000'000);
  ~TTestClock() override;

  TDateTime Now() const override;
  std::int64_t Ticks() const override;
  bool WaitUntil(std::unique_lock<std::mutex>& iLock, std::condition_variable& iCondition,
                 std::int64_t iDeadline, const std::function<bool()>& iReady) override;

  // Moves wall time and ticks forward and wakes the waits whose deadline has come.
  void Advance(std::int64_t iMilliseconds);
  // Sets the wall time; the tick counter moves by the difference when it is forward (ticks never
  // go back) and waiters are woken.
  void SetNow(TDateTime iNow);
  // The number of waits currently blocked on this clock (lets a test advance only once a worker
  // has reached its wait).
  int WaiterCount() const;
  // Blocks (in real time, polling briefly) until at least iCount waits are blocked on this clock;
  // false when that did not happen within iRealMilliseconds (a safety net: a loaded machine may
  // keep the worker from its wait for long).
  bool AwaitWaiters(int iCount, std::uint32_t iRealMilliseconds = 60000) const;
  // The same until a wait whose deadline is the tick iDeadline is blocked: the wait of one
  // particular worker (Sleep(n) at tick t waits until t + n), whatever other waits come and go.
  bool AwaitWaiterUntil(std::int64_t iDeadline, std::uint32_t iRealMilliseconds = 60000) const;
  // The same until a wait whose deadline lies from iFirst to iLast is blocked: a worker's wait of
  // a known length that began at a tick the test does not know exactly.
  bool AwaitWaiterBetween(std::int64_t iFirst, std::int64_t iLast, std::uint32_t iRealMilliseconds = 60000) const;

private:
  struct TWaiter;
  void WakeAll();
  // Whether a wait until iDeadline is over: the deadline came or the clock is going.
  bool DeadlineReached(std::int64_t iDeadline) const;
  // Polls iHolds under the registry's lock.
  bool AwaitCondition(const std::function<bool()>& iHolds, std::uint32_t iRealMilliseconds) const;

  mutable std::mutex fMutex;
  std::int64_t fNowMSecs;
  std::int64_t fTicks;
  std::list<std::shared_ptr<TWaiter>> fWaiters;
  std::condition_variable fWaitersLeft;
  bool fClosing = false;
};

// Installs a clock as the process's current clock for the scope's life and restores the previous
// one afterwards.
class TClockScope {
public:
  explicit TClockScope(TClock& iClock);
  ~TClockScope();
  TClockScope(const TClockScope&) = delete;
  TClockScope& operator=(const TClockScope&) = delete;

private:
  TClock* fPrevious;
};
