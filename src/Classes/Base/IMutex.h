#pragma once

#include "Classes/Base/Exception.h"
#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <atomic>
#include <cstdint>
#include <utility>

// A re-entrant lock: one owning thread that may lock again any number of times and must unlock as
// often; other threads wait. Time-outs are measured by the process's clock (Clock()).
class IMutex : public virtual IInterface {
public:
  static constexpr TGUID IID = "{45938332-1313-4397-BFA0-64893252D286}"_guid;

  // Waits without limit until the calling thread holds the lock.
  virtual void Lock() = 0;
  // Waits at most iMilliseconds (kInfinite: without limit); true when the lock is now held.
  virtual bool LockWithTimeout(std::uint32_t iMilliseconds) = 0;
  // As LockWithTimeout, but gives up (false) once iGiveUp is set and WakeWaiters has been called:
  // a handler waiting for the lock of an object that is going away.
  virtual bool LockWithTimeoutUnless(std::uint32_t iMilliseconds, const std::atomic<bool>& iGiveUp) = 0;
  // Makes every waiting thread look at its give-up flag again.
  virtual void WakeWaiters() = 0;
  // Takes the lock only when it is free or already held by the calling thread; never waits.
  virtual bool TryLock() = 0;
  // Releases one level; raises EMutexError when the calling thread does not hold the lock.
  virtual void Unlock() = 0;
  // True when the calling thread holds the lock.
  virtual bool IsOwnedByCurrentThread() const = 0;
  // True when any thread holds the lock (a snapshot, for assertions and diagnostics).
  virtual bool IsLocked() const = 0;
};

// A misuse of a lock, such as unlocking it from a thread that does not hold it.
class EMutexError : public Exception {
public:
  using Exception::Exception;
};

// A new, unlocked re-entrant lock.
Ref<IMutex> CreateMutex();

// Holds a lock for a scope. With a time-out the guard may fail to take it: check Owns().
class TMutexLock {
public:
  explicit TMutexLock(IMutex& iMutex) : fMutex(&iMutex), fOwns(true) { iMutex.Lock(); }
  explicit TMutexLock(const Ref<IMutex>& iMutex) : TMutexLock(*iMutex) {}
  TMutexLock(IMutex& iMutex, std::uint32_t iMilliseconds)
      : fMutex(&iMutex), fOwns(iMutex.LockWithTimeout(iMilliseconds)) {}
  ~TMutexLock() {
    if (fOwns) fMutex->Unlock();
  }
  TMutexLock(const TMutexLock&) = delete;
  TMutexLock& operator=(const TMutexLock&) = delete;

  bool Owns() const { return fOwns; }
  // Releases early; the destructor then does nothing.
  void Unlock() {
    if (std::exchange(fOwns, false)) fMutex->Unlock();
  }

private:
  IMutex* fMutex;
  bool fOwns;
};
