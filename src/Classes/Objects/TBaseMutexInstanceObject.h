#pragma once

#include "Classes/Base/IMutex.h"
#include "Classes/Objects/TInstanceObject.h"

#include <mutex>

// An instance object with a lock: a shared one (a tree of objects guarded together) or its own.
class TBaseMutexInstanceObject : public TInstanceObject {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // A new lock of its own when iSharedLock is none.
  explicit TBaseMutexInstanceObject(const Ref<IInstanceData>& iInstance, Ref<IMutex> iSharedLock = nullptr);

  // The lock in use now; another thread may replace it at any time (see LockObject).
  Ref<IMutex> Mutex() const;

protected:
  // Replaces the lock; subclasses that own children hand it on.
  virtual void SetMutex(const Ref<IMutex>& iMutex);
  // Takes the object's lock. The lock may be swapped while this thread waits for it, so after
  // taking it the object is checked to still use it, and the wait starts over otherwise.
  void LockObject() const;
  bool LockObjectWithTimeout(std::uint32_t iMilliseconds) const;
  void UnlockObject() const;

private:
  mutable std::mutex fMutexGuard;
  Ref<IMutex> fMutex;
};
