#include "platform/audio/TExtraRunMemory.h"

TExtraRunMemory& TExtraRunMemory::Instance() {
  static TExtraRunMemory instance;
  return instance;
}

void TExtraRunMemory::AddUser() {
  std::lock_guard lock(fLock);
  ++fUsers;
}

void TExtraRunMemory::RemoveUser() {
  std::vector<std::pair<std::size_t, std::unique_ptr<float[]>>> freed;
  {
    std::lock_guard lock(fLock);
    if (--fUsers == 0) freed.swap(fFree);
  }
  // Freed outside the lock.
}

std::unique_ptr<float[]> TExtraRunMemory::Take(std::size_t iFloats) {
  {
    std::lock_guard lock(fLock);
    for (auto it = fFree.rbegin(); it != fFree.rend(); ++it)
      if (it->first == iFloats) {
        std::unique_ptr<float[]> buffer = std::move(it->second);
        fFree.erase(std::next(it).base());
        return buffer;
      }
  }
  return std::make_unique_for_overwrite<float[]>(iFloats);
}

void TExtraRunMemory::Give(std::unique_ptr<float[]> iBuffer, std::size_t iFloats) {
  std::lock_guard lock(fLock);
  // Nobody decodes beyond a ring any more: the buffer goes when the caller's copy does.
  if (fUsers > 0) fFree.emplace_back(iFloats, std::move(iBuffer));
}
