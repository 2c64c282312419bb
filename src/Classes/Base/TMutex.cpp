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

void TMutex::Lock() {
  LockWithTimeout(kInfinite);
}

bool TMutex::LockWithTimeout(std::uint32_t iMilliseconds) {
  const auto self = std::this_thread::get_id();
  std::unique_lock lock(fState);
  if (Acquire(self)) return true;
  if (iMilliseconds == 0) return false;
  return Clock().WaitFor(lock, fReleased, iMilliseconds, [&] { return Acquire(self); });
}

bool TMutex::TryLock() {
  std::lock_guard guard(fState);
  return Acquire(std::this_thread::get_id());
}

void TMutex::Unlock() {
  std::lock_guard guard(fState);
  if (fDepth == 0 || fOwner != std::this_thread::get_id())
    throw EMutexError(Translate("Unlock of a lock that the calling thread does not hold"));
  if (--fDepth == 0) {
    fOwner = {};
    fReleased.notify_all();
  }
}

bool TMutex::IsOwnedByCurrentThread() const {
  std::lock_guard guard(fState);
  return fDepth != 0 && fOwner == std::this_thread::get_id();
}

bool TMutex::IsLocked() const {
  std::lock_guard guard(fState);
  return fDepth != 0;
}
