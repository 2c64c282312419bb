#include "Classes/Objects/TBaseMutexInstanceObject.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"

const TInstanceObjectClass& TBaseMutexInstanceObject::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseMutexInstanceObject, TInstanceObject>(
      QStringLiteral("TBaseMutexInstanceObject"), {});
  return info;
}

TBaseMutexInstanceObject::TBaseMutexInstanceObject(const Ref<IInstanceData>& iInstance, Ref<IMutex> iSharedLock)
    : TInstanceObject(iInstance), fMutex(std::move(iSharedLock)) {
  fCurrentMutex.store(fMutex.Get(), std::memory_order_release);
}

IMutex* TBaseMutexInstanceObject::FirstMutex() const {
  std::lock_guard guard(fMutexGuard);
  if (!fMutex) {
    fMutex = CreateMutex();
    fCurrentMutex.store(fMutex.Get(), std::memory_order_release);
  }
  return fMutex.Get();
}

Ref<IMutex> TBaseMutexInstanceObject::Mutex() const {
  CurrentMutex();
  std::lock_guard guard(fMutexGuard);
  return fMutex;
}

void TBaseMutexInstanceObject::SetMutex(const Ref<IMutex>& iMutex) {
  std::lock_guard guard(fMutexGuard);
  if (iMutex == fMutex) return;
  if (fMutex) fFormerMutexes.push_back(std::move(fMutex));
  fMutex = iMutex;
  fCurrentMutex.store(fMutex.Get(), std::memory_order_release);
}

void TBaseMutexInstanceObject::ReplaceLock(const Ref<IMutex>& iMutex) {
  // An object that was never locked has no lock anyone holds or waits for: it simply takes this
  // one, and SetMutex then only hands it on to the subclass's parts.
  bool tookIt = false;
  {
    std::lock_guard guard(fMutexGuard);
    if (!fMutex) {
      fMutex = iMutex;
      fCurrentMutex.store(fMutex.Get(), std::memory_order_release);
      tookIt = true;
    }
  }
  if (tookIt) {
    SetMutex(iMutex);
    return;
  }
  LockObject();
  const Ref<IMutex> oldLock = Mutex();
  // The holds include the one just taken, which is given back on the new lock below.
  const int holds = fLockDepth;
  for (int i = 0; i < holds; ++i) iMutex->Lock();
  SetMutex(iMutex);
  for (int i = 0; i < holds; ++i) oldLock->Unlock();
  UnlockObject();
}

void TBaseMutexInstanceObject::LockObject() const {
  for (;;) {
    IMutex* mutex = CurrentMutex();
    // A wait for a lock the object has left ends when the object starts going, and goes on for
    // the object's own lock: a list that let the object go may hold the list's lock while it
    // waits for this thread (the object's last reference went with the list's update, and its
    // destructor ends the thread).
    if (!mutex->LockWithTimeoutUnless(kInfinite, DeletingFlag())) {
      if (mutex != CurrentMutex()) continue;
      mutex->Lock();
    }
    if (mutex == CurrentMutex()) break;
    mutex->Unlock();
  }
  ++fLockDepth;
}

bool TBaseMutexInstanceObject::LockObjectWithTimeout(std::uint32_t iMilliseconds) const {
  for (;;) {
    IMutex* mutex = CurrentMutex();
    // A handler waiting here for an object that is being destroyed (maybe by the thread that holds
    // the lock, waiting for this handler) gives up.
    if (!mutex->LockWithTimeoutUnless(iMilliseconds, DeletingFlag())) return false;
    if (mutex == CurrentMutex()) break;
    mutex->Unlock();
  }
  ++fLockDepth;
  return true;
}

void TBaseMutexInstanceObject::DeletingStarted() {
  // A handler may still wait for a lock the object had before: a list that lets the object go hands
  // it a lock of its own while the list's, which the handler waits for, stays held by the thread
  // that deletes the object and waits for that handler. Every one of them is woken.
  std::vector<Ref<IMutex>> mutexes;
  {
    std::lock_guard guard(fMutexGuard);
    mutexes = fFormerMutexes;
    // An object never locked has no waiters to wake.
    if (fMutex) mutexes.push_back(fMutex);
  }
  for (const Ref<IMutex>& mutex : mutexes) mutex->WakeWaiters();
}

void TBaseMutexInstanceObject::UnlockObject() const {
  --fLockDepth;
  CurrentMutex()->Unlock();
}
