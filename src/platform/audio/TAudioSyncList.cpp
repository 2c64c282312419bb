#include "platform/audio/TAudioSyncList.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {
std::atomic<std::uint32_t> gAudioNextSyncHandle{1};
}

TAudioHandle TAudioSyncList::Add(std::uint32_t iType, std::int64_t iFrame, TAudioSyncProc iProc, void* iUser) {
  TAudioHandle handle;
  do handle = gAudioNextSyncHandle.fetch_add(1, std::memory_order_relaxed);
  while (handle == 0);
  std::lock_guard guard(fLock);
  fSyncs.push_back({handle, iType, iFrame, iProc, iUser});
  return handle;
}

bool TAudioSyncList::Remove(TAudioHandle iSync) {
  std::lock_guard guard(fLock);
  auto it = std::find_if(fSyncs.begin(), fSyncs.end(), [&](const TAudioSync& s) { return s.Handle == iSync; });
  if (it == fSyncs.end()) return false;
  fSyncs.erase(it);
  return true;
}

bool TAudioSyncList::Contains(TAudioHandle iSync) {
  std::lock_guard guard(fLock);
  return std::any_of(fSyncs.begin(), fSyncs.end(), [&](const TAudioSync& s) { return s.Handle == iSync; });
}

void TAudioSyncList::Clear() {
  std::lock_guard guard(fLock);
  fSyncs.clear();
}

// [audio thread]
std::int64_t TAudioSyncList::NextPosition(std::int64_t iFrame) {
  std::lock_guard guard(fLock);
  std::int64_t next = kNone;
  for (const TAudioSync& sync : fSyncs)
    if (sync.Kind() == astPos && sync.Frame >= iFrame && sync.Frame < next) next = sync.Frame;
  return next;
}

// [audio thread]
int TAudioSyncList::CollectDue(std::uint32_t iKind, std::int64_t iFrame, TAudioSync* oDue) {
  std::lock_guard guard(fLock);
  int count = 0;
  for (auto it = fSyncs.begin(); it != fSyncs.end() && count < kMaxDue;) {
    if (it->Kind() != iKind || (iKind == astPos && it->Frame != iFrame)) {
      ++it;
      continue;
    }
    oDue[count++] = *it;
    it = it->IsOneTime() ? fSyncs.erase(it) : it + 1;
  }
  return count;
}
