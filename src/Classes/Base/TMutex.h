#pragma once

#include "Classes/Base/IMutex.h"
#include "Classes/Base/TInterfacedObject.h"

#include <condition_variable>
#include <mutex>
#include <thread>

// The re-entrant lock behind IMutex: an owner and a recursion count kept under a plain mutex,
// waiters blocking on a condition variable through the clock.
class TMutex : public TInterfacedObject, public IMutex {
public:
  TMutex() = default;

  void Lock() override;
  bool LockWithTimeout(std::uint32_t iMilliseconds) override;
  bool TryLock() override;
  void Unlock() override;
  bool IsOwnedByCurrentThread() const override;
  bool IsLocked() const override;

private:
  // Takes or re-enters the lock when possible; called with fState held.
  bool Acquire(std::thread::id iThread);

  mutable std::mutex fState;
  std::condition_variable fReleased;
  std::thread::id fOwner;
  unsigned fDepth = 0;
};
