#include "Classes/Base/TClock.h"

#include "Classes/Base/ClockListeners.h"
#include "Classes/Base/LocalTime.h"
#include "Classes/Base/OSUtils.h"

#include <QDateTime>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

namespace {

constexpr std::int64_t kNoDeadline = std::numeric_limits<std::int64_t>::max();

class TSystemClock final : public TClock {
public:
  // The instant converted once: a local QDateTime converted it to local time and back again, at
  // several times the cost of the conversion itself (the caches read the time at every lookup).
  TDateTime Now() const override { return UnixMSecsToLocalDateTime(QDateTime::currentMSecsSinceEpoch()); }
  std::int64_t Ticks() const override { return GetExtendedTickCount(); }

  bool WaitUntil(std::unique_lock<std::mutex>& iLock, std::condition_variable& iCondition,
                 std::int64_t iDeadline, const std::function<bool()>& iReady) override {
    if (iDeadline == kNoDeadline) {
      iCondition.wait(iLock, iReady);
      return true;
    }
    // The tick counter and steady_clock both count CLOCK_MONOTONIC.
    const std::chrono::steady_clock::time_point deadline{std::chrono::milliseconds(iDeadline)};
    return iCondition.wait_until(iLock, deadline, iReady);
  }
};

TSystemClock& SystemClockInstance() {
  // Never destroyed: a thread still running while the program's statics go (a dispatcher's delay
  // thread freed late) reads the time until it ends.
  static TSystemClock* const clock = new TSystemClock;
  return *clock;
}

std::atomic<TClock*> gCurrentClock{nullptr};

}  // namespace

TClock& RealClock() {
  return SystemClockInstance();
}

TClock& Clock() {
  TClock* clock = gCurrentClock.load(std::memory_order_acquire);
  return clock ? *clock : SystemClockInstance();
}

std::int64_t TClock::DeadlineAfter(std::uint32_t iMilliseconds) const {
  return iMilliseconds == kInfinite ? kNoDeadline : Ticks() + iMilliseconds;
}

bool TClock::WaitFor(std::unique_lock<std::mutex>& iLock, std::condition_variable& iCondition,
                     std::uint32_t iMilliseconds, const std::function<bool()>& iReady) {
  return WaitUntil(iLock, iCondition, DeadlineAfter(iMilliseconds), iReady);
}

void TClock::Sleep(std::uint32_t iMilliseconds) {
  std::mutex mutex;
  std::condition_variable condition;
  std::unique_lock lock(mutex);
  WaitFor(lock, condition, iMilliseconds, [] { return false; });
}

// A wait blocked on a test clock. Advance reaches the waiter's lock only while holding fUse and
// seeing fActive, and the waiter clears fActive before it returns, so the lock outlives its use.
struct TTestClock::TWaiter {
  TWaiter(std::mutex* iLock, std::condition_variable* iCondition, std::int64_t iDeadline)
      : Lock(iLock), Condition(iCondition), Deadline(iDeadline) {}
  std::mutex Use;
  bool Active = true;
  std::mutex* Lock;
  std::condition_variable* Condition;
  const std::int64_t Deadline;
};

TTestClock::TTestClock(TDateTime iNow, std::int64_t iTicks)
    : fNowMSecs(DateTimeToMSecs(iNow)), fTicks(iTicks) {}

TTestClock::~TTestClock() {
  {
    std::lock_guard guard(fMutex);
    fClosing = true;
  }
  WakeAll();
  // The waits leave the registry as their last use of this clock.
  std::unique_lock guard(fMutex);
  fWaitersLeft.wait(guard, [this] { return fWaiters.empty(); });
}

TDateTime TTestClock::Now() const {
  std::lock_guard guard(fMutex);
  return MSecsToDateTime(fNowMSecs);
}

// The tick counter changes under fMutex but is read without it: the mixing thread reads it and may
// take no lock.
std::int64_t TTestClock::Ticks() const {
  return std::atomic_ref(const_cast<std::int64_t&>(fTicks)).load(std::memory_order_acquire);
}

bool TTestClock::WaitUntil(std::unique_lock<std::mutex>& iLock, std::condition_variable& iCondition,
                           std::int64_t iDeadline, const std::function<bool()>& iReady) {
  if (iReady()) return true;
  auto waiter = std::make_shared<TWaiter>(iLock.mutex(), &iCondition, iDeadline);
  {
    std::lock_guard guard(fMutex);
    if (fClosing) return false;
    fWaiters.push_back(waiter);
  }
  bool ready = false;
  while (!(ready = iReady()) && !DeadlineReached(iDeadline)) iCondition.wait(iLock);
  // Leaving the registry must not happen under the waiter's lock: Advance takes the registry and
  // the waiter's fUse before the waiter's lock.
  iLock.unlock();
  {
    std::lock_guard guard(fMutex);
    fWaiters.remove(waiter);
    // Under the registry's lock, so that a clock being destroyed is still there to be told.
    fWaitersLeft.notify_all();
  }
  {
    std::lock_guard guard(waiter->Use);
    waiter->Active = false;
  }
  iLock.lock();
  return ready;
}

bool TTestClock::DeadlineReached(std::int64_t iDeadline) const {
  std::lock_guard guard(fMutex);
  return fClosing || Ticks() >= iDeadline;
}

void TTestClock::Advance(std::int64_t iMilliseconds) {
  {
    std::lock_guard guard(fMutex);
    const std::int64_t step = std::max<std::int64_t>(iMilliseconds, 0);
    fNowMSecs += step;
    std::atomic_ref(fTicks).fetch_add(step, std::memory_order_release);
  }
  WakeAll();
}

void TTestClock::SetNow(TDateTime iNow) {
  {
    std::lock_guard guard(fMutex);
    const std::int64_t now = DateTimeToMSecs(iNow);
    std::atomic_ref(fTicks).fetch_add(std::max<std::int64_t>(now - fNowMSecs, 0), std::memory_order_release);
    fNowMSecs = now;
  }
  WakeAll();
}

void TTestClock::WakeAll() {
  std::list<std::shared_ptr<TWaiter>> waiters;
  {
    std::lock_guard guard(fMutex);
    waiters = fWaiters;
  }
  for (const auto& waiter : waiters) {
    std::lock_guard use(waiter->Use);
    if (!waiter->Active) continue;
    // Taking the waiter's lock orders this wake-up after its deadline check.
    std::lock_guard lock(*waiter->Lock);
    waiter->Condition->notify_all();
  }
}

int TTestClock::WaiterCount() const {
  std::lock_guard guard(fMutex);
  return static_cast<int>(fWaiters.size());
}

bool TTestClock::AwaitWaiters(int iCount, std::uint32_t iRealMilliseconds) const {
  return AwaitCondition([&] { return static_cast<int>(fWaiters.size()) >= iCount; }, iRealMilliseconds);
}

bool TTestClock::AwaitWaiterBetween(std::int64_t iFirst, std::int64_t iLast, std::uint32_t iRealMilliseconds) const {
  return AwaitCondition(
      [&] {
        return std::any_of(fWaiters.begin(), fWaiters.end(), [&](const std::shared_ptr<TWaiter>& iWaiter) {
          return iWaiter->Deadline >= iFirst && iWaiter->Deadline <= iLast;
        });
      },
      iRealMilliseconds);
}

bool TTestClock::AwaitWaiterUntil(std::int64_t iDeadline, std::uint32_t iRealMilliseconds) const {
  return AwaitCondition(
      [&] {
        return std::any_of(fWaiters.begin(), fWaiters.end(),
                           [&](const std::shared_ptr<TWaiter>& iWaiter) { return iWaiter->Deadline == iDeadline; });
      },
      iRealMilliseconds);
}

bool TTestClock::AwaitCondition(const std::function<bool()>& iHolds, std::uint32_t iRealMilliseconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(iRealMilliseconds);
  for (;;) {
    {
      std::lock_guard guard(fMutex);
      if (iHolds()) return true;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

TClockScope::TClockScope(TClock& iClock)
    : fPrevious(gCurrentClock.exchange(&iClock, std::memory_order_acq_rel)) {
  NotifyClockListeners();
}

TClockScope::~TClockScope() {
  gCurrentClock.store(fPrevious, std::memory_order_release);
  NotifyClockListeners();
}
