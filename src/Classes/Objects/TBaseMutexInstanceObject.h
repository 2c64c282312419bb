#pragma once

#include "Classes/Base/IMutex.h"
#include "Classes/Objects/TInstanceObject.h"

#include <atomic>
#include <mutex>
#include <vector>

// An instance object with a lock: a shared one (a tree of objects guarded together) or its own.
// The own lock is made when the object is first locked or asked for its lock: the parts of a
// larger object that take its lock before any use (list metadata, marker lists, icon blobs) then
// never make one, and keep none they no longer use.
class TBaseMutexInstanceObject : public TInstanceObject {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // A lock of its own, made when first needed, when iSharedLock is none.
  explicit TBaseMutexInstanceObject(const Ref<IInstanceData>& iInstance, Ref<IMutex> iSharedLock = nullptr);

  // The lock in use now; another thread may replace it at any time (see LockObject).
  Ref<IMutex> Mutex() const;

protected:
  // Waiters for the lock that handle this object's messages give up once it is deleting.
  void DeletingStarted() override;
  // Replaces the lock; subclasses that own children hand it on. Called by ReplaceLock.
  virtual void SetMutex(const Ref<IMutex>& iMutex);
  // Swaps the object's lock for iMutex. Holds taken on the old lock through this object by the
  // calling thread (an open BeginRead or BeginUpdate) move to the new lock, so the matching end
  // releases the lock it finds; threads waiting for the old lock move on to the new one.
  void ReplaceLock(const Ref<IMutex>& iMutex);
  // Takes the object's lock. The lock may be swapped while this thread waits for it, so after
  // taking it the object is checked to still use it, and the wait starts over otherwise.
  void LockObject() const;
  bool LockObjectWithTimeout(std::uint32_t iMilliseconds) const;
  void UnlockObject() const;

private:
  // The lock in use without a reference count: every lock and unlock reads it, a playlist's timing
  // pass a dozen times per entry.
  IMutex* CurrentMutex() const {
    IMutex* mutex = fCurrentMutex.load(std::memory_order_acquire);
    return mutex ? mutex : FirstMutex();
  }
  // The lock of an object that had none yet: its own, made now.
  IMutex* FirstMutex() const;

  // Holds of the lock taken through this object; only the thread holding the lock changes it.
  // Declared first, with the lock pointer, so that both share the object's first cache line (a pass
  // over a long playlist waits for memory on every line an entry touches).
  mutable int fLockDepth = 0;
  mutable std::atomic<IMutex*> fCurrentMutex{nullptr};
  mutable std::mutex fMutexGuard;
  // None until the object is first locked or given a lock.
  mutable Ref<IMutex> fMutex;
  // Locks the object used before: kept while it lives, so that a thread which read one of them just
  // before a swap still holds a valid lock (objects change their lock a few times in their life).
  // An object given a lock before any use had none before, and keeps none.
  std::vector<Ref<IMutex>> fFormerMutexes;
};
