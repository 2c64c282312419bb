#include "TLockCounter.h"

#if !defined(TREVALON_ADDRESS_SANITIZER)

#include <pthread.h>

// The C library's own entry point, bound by its symbol version (it is not for linking otherwise).
extern "C" int TrevalonRealMutexLock(pthread_mutex_t*);
__asm__(".symver TrevalonRealMutexLock,__pthread_mutex_lock@GLIBC_2.2.5");

namespace {
thread_local bool tCountingLocks = false;
thread_local std::int64_t tLocks = 0;
}  // namespace

// Not noexcept: a library thread cancelled while it waits here (JACK cancels its client threads at
// close) unwinds through this frame, and a noexcept frame would end the program instead.
extern "C" int pthread_mutex_lock(pthread_mutex_t* iMutex) {
  if (tCountingLocks) ++tLocks;
  return TrevalonRealMutexLock(iMutex);
}

TLockCounter::TLockCounter() : fStart(tLocks) {
  tCountingLocks = true;
}

TLockCounter::~TLockCounter() {
  tCountingLocks = false;
}

std::int64_t TLockCounter::Count() const {
  return tLocks - fStart;
}

#endif
