/*
 * Lends database back ends to callers and takes them back; a mutex guards the idle queue, and
 * liveness checks and creation run outside it.
 */
#include "modules/DBServer/TDBServerBackendPool.h"

#include "DB/IDBBackend.h"

Ref<IDBBackend> TDBServerBackendPool::Take() {
  for (;;) {
    Ref<IDBBackend> backend;
    {
      std::lock_guard lock(fMutex);
      if (fIdle.empty()) break;
      backend = fIdle.front();
      fIdle.pop_front();
    }
    // Asked outside the lock: a dead connection may take its time to say so.
    if (backend->IsConnectionAlive()) return backend;
  }
  ++fMisses;
  return fCreate();
}

void TDBServerBackendPool::Return(const Ref<IDBBackend>& iBackend, int iMaxCached) {
  std::lock_guard lock(fMutex);
  if (static_cast<int>(fIdle.size()) < iMaxCached) fIdle.push_back(iBackend);
}

void TDBServerBackendPool::Clear() {
  std::deque<Ref<IDBBackend>> dropped;
  {
    // Only the swap is locked; the back ends are released when dropped goes out of scope, after
    // unlocking.
    std::lock_guard lock(fMutex);
    dropped.swap(fIdle);
  }
}
