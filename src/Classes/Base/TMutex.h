#pragma once

#include "Classes/Base/IMutex.h"
#include "Classes/Base/TInterfacedObject.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// The re-entrant lock behind IMutex: an owner and a recursion count kept under a plain mutex,
// waiters blocking on a condition variable through the clock. The owner enters again and leaves
// an inner hold without the plain mutex (a playlist's timing pass re-enters its lock for every
// entry it reads): only the owner ever stores its own ID as owner, so it alone can see it there.
class TMutex : public TInterfacedObject, public IMutex {
public:
  TMutex() = default;

  void Lock() override;
  bool LockWithTimeout(std::uint32_t iMilliseconds) override;
  bool LockWithTimeoutUnless(std::uint32_t iMilliseconds, const std::atomic<bool>& iGiveUp) override;
  void WakeWaiters() override;
  bool TryLock() override;
  void Unlock() override;
  bool IsOwnedByCurrentThread() const override;
  bool IsLocked() const override;

private:
  // Takes or re-enters the lock when possible; called with fState held.
  bool Acquire(std::thread::id iThread);

  mutable std::mutex fState;
  std::condition_variable fReleased;
  // Changed from and to "no owner" only under fState; the depth beyond 1 only by the owner.
  std::atomic<std::thread::id> fOwner{};
  std::atomic<unsigned> fDepth{0};
  // Re-enters when the calling thread holds the lock already.
  bool ReEnter(std::thread::id iThread);
};
