/*
 * Collects object identities between two timing passes, in one list for open brackets and one for
 * closed ones, until Take hands them over and starts the next round.
 */
#include "Playlist/TTimingInputChanges.h"

#include <algorithm>
#include <utility>

void TTimingInputChanges::Opened(const void* iObject) {
  std::lock_guard lock(fMutex);
  fOpen.push_back(iObject);
}

void TTimingInputChanges::Closed(const void* iObject) {
  std::lock_guard lock(fMutex);
  // An object that opened before it was watched closes without an entry here.
  if (const auto open = std::find(fOpen.begin(), fOpen.end(), iObject); open != fOpen.end())
    fOpen.erase(open);
  // Tested only after the open entry is gone: fOpen must stay exact even while every entry is due
  // to be read again.
  if (fAll) return;
  // With 4096 names already stored, the next close is not recorded by name but turns the whole
  // round into "read everything".
  if (fChanged.size() >= kMaxNamedChanges) {
    fAll = true;
    fChanged = {};
    return;
  }
  fChanged.push_back(iObject);
}

void TTimingInputChanges::Forget(const void* iObject) {
  std::lock_guard lock(fMutex);
  if (const auto open = std::find(fOpen.begin(), fOpen.end(), iObject); open != fOpen.end())
    fOpen.erase(open);
}

void TTimingInputChanges::MarkAll() {
  std::lock_guard lock(fMutex);
  fAll = true;
  fChanged = {};
}

bool TTimingInputChanges::Take(std::vector<const void*>& oChanged) {
  oChanged.clear();
  std::lock_guard lock(fMutex);
  // fChanged is already empty here, because whoever sets fAll clears it and Closed adds nothing
  // while it is set.
  if (std::exchange(fAll, false)) return true;
  oChanged.swap(fChanged);
  // Open objects are copied, not removed, so each later Take names them again until they close or
  // are forgotten. An object may be in both lists or twice in one: closed A, A and open B, A come
  // out as A, B.
  oChanged.insert(oChanged.end(), fOpen.begin(), fOpen.end());
  std::sort(oChanged.begin(), oChanged.end());
  oChanged.erase(std::unique(oChanged.begin(), oChanged.end()), oChanged.end());
  return false;
}
