#include "Classes/Base/TMutex.h"

#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"

Ref<IMutex> CreateMutex() {
  return MakeRef<TMutex>();
}

bool TMutex::Acquire(std::thread::id iThread) {
  if (fDepth != 0 && fOwner != iThread) return false;
  fOwner = iThread;
  ++fDepth;
  return true;
}

bool TMutex::ReEnter(std::thread::id iThread) {
  if (fOwner.load(std::memory_order_relaxed) != iThread) return false;
  // Only the owner changes a depth of 1 or more, and never through 0: no locked read-modify-write.
  fDepth.store(fDepth.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  return true;
}

void TMutex::Lock() {
  // A test clock that closes ends every wait on it as if its deadline had come, one without a
  // deadline too: returning then, without the lock, left the caller's Unlock raising on a lock it
  // never held. The next wait is on the clock that follows it.
  while (!LockWithTimeout(kInfinite)) {
  }
}

bool TMutex::LockWithTimeout(std::uint32_t iMilliseconds) {
  const auto self = std::this_thread::get_id();
  if (ReEnter(self)) return true;
  std::unique_lock lock(fState);
  if (Acquire(self)) return true;
  if (iMilliseconds == 0) return false;
  return Clock().WaitFor(lock, fReleased, iMilliseconds, [&] { return Acquire(self); });
}

bool TMutex::LockWithTimeoutUnless(std::uint32_t iMilliseconds, const std::atomic<bool>& iGiveUp) {
  const auto self = std::this_thread::get_id();
  if (ReEnter(self)) return true;
  std::unique_lock lock(fState);
  bool acquired = Acquire(self);
  if (acquired || iMilliseconds == 0) return acquired;
  Clock().WaitFor(lock, fReleased, iMilliseconds, [&] {
    acquired = Acquire(self);
    return acquired || iGiveUp.load(std::memory_order_acquire);
  });
  return acquired;
}

void TMutex::WakeWaiters() {
  std::lock_guard guard(fState);
  fReleased.notify_all();
}

bool TMutex::TryLock() {
  const auto self = std::this_thread::get_id();
  if (ReEnter(self)) return true;
  std::lock_guard guard(fState);
  return Acquire(self);
}

void TMutex::Unlock() {
  if (!IsOwnedByCurrentThread())
    throw EMutexError(Translate("Unlock of a lock that the calling thread does not hold"));
  // An inner hold: only the owner changes the depth while it is above 1.
  if (const unsigned depth = fDepth.load(std::memory_order_relaxed); depth > 1) {
    fDepth.store(depth - 1, std::memory_order_relaxed);
    return;
  }
  std::lock_guard guard(fState);
  fDepth = 0;
  fOwner = std::thread::id();
  fReleased.notify_all();
}

bool TMutex::IsOwnedByCurrentThread() const {
  return fOwner.load(std::memory_order_relaxed) == std::this_thread::get_id() &&
         fDepth.load(std::memory_order_relaxed) != 0;
}

bool TMutex::IsLocked() const {
  std::lock_guard guard(fState);
  return fDepth != 0;
}
