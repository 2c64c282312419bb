#include "Classes/Objects/TBaseMutexInstanceObject.h"

#include "Classes/Base/IInstanceData.h"

const TInstanceObjectClass& TBaseMutexInstanceObject::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseMutexInstanceObject, TInstanceObject>(
      QStringLiteral("TBaseMutexInstanceObject"), {});
  return info;
}

TBaseMutexInstanceObject::TBaseMutexInstanceObject(const Ref<IInstanceData>& iInstance, Ref<IMutex> iSharedLock)
    : TInstanceObject(iInstance), fMutex(iSharedLock ? std::move(iSharedLock) : CreateMutex()) {}

Ref<IMutex> TBaseMutexInstanceObject::Mutex() const {
  std::lock_guard guard(fMutexGuard);
  return fMutex;
}

void TBaseMutexInstanceObject::SetMutex(const Ref<IMutex>& iMutex) {
  std::lock_guard guard(fMutexGuard);
  fMutex = iMutex;
}

void TBaseMutexInstanceObject::ReplaceLock(const Ref<IMutex>& iMutex) {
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
    Ref<IMutex> mutex = Mutex();
    mutex->Lock();
    if (mutex == Mutex()) break;
    mutex->Unlock();
  }
  ++fLockDepth;
}

bool TBaseMutexInstanceObject::LockObjectWithTimeout(std::uint32_t iMilliseconds) const {
  for (;;) {
    Ref<IMutex> mutex = Mutex();
    // A handler waiting here for an object that is being destroyed (maybe by the thread that holds
    // the lock, waiting for this handler) gives up.
    if (!mutex->LockWithTimeoutUnless(iMilliseconds, DeletingFlag())) return false;
    if (mutex == Mutex()) break;
    mutex->Unlock();
  }
  ++fLockDepth;
  return true;
}

void TBaseMutexInstanceObject::DeletingStarted() {
  if (const Ref<IMutex> mutex = Mutex()) mutex->WakeWaiters();
}

void TBaseMutexInstanceObject::UnlockObject() const {
  --fLockDepth;
  Mutex()->Unlock();
}
