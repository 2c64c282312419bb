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

void TBaseMutexInstanceObject::LockObject() const {
  for (;;) {
    Ref<IMutex> mutex = Mutex();
    mutex->Lock();
    if (mutex == Mutex()) return;
    mutex->Unlock();
  }
}

bool TBaseMutexInstanceObject::LockObjectWithTimeout(std::uint32_t iMilliseconds) const {
  for (;;) {
    Ref<IMutex> mutex = Mutex();
    if (!mutex->LockWithTimeout(iMilliseconds)) return false;
    if (mutex == Mutex()) return true;
    mutex->Unlock();
  }
}

void TBaseMutexInstanceObject::UnlockObject() const { Mutex()->Unlock(); }
