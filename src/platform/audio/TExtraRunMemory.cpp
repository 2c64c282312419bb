#include "platform/audio/TExtraRunMemory.h"

#include <algorithm>

#include <sys/mman.h>

namespace {

// Two huge pages: about 12 s of stereo runs.
constexpr std::size_t kSlabBytes = std::size_t{4} << 20;
// Keeps every buffer on a cache line of its own.
constexpr std::size_t kBufferAlignment = 64;

}  // namespace

TExtraRunMemory& TExtraRunMemory::Instance() {
  static TExtraRunMemory instance;
  return instance;
}

void TExtraRunMemory::AddUser() {
  std::lock_guard lock(fLock);
  ++fUsers;
}

void TExtraRunMemory::RemoveUser() {
  std::vector<TSlab> unmapped;
  {
    std::lock_guard lock(fLock);
    if (--fUsers > 0) return;
    // Every buffer is back: users give theirs back before they stop being users.
    unmapped.swap(fSlabs);
    fFree.clear();
    fUncut = nullptr;
    fUncutBytes = 0;
  }
  // Unmapped outside the lock.
  for (const TSlab& slab : unmapped) munmap(slab.Start, slab.Bytes);
}

float* TExtraRunMemory::Take(std::size_t iFloats) {
  const std::size_t bytes =
      (iFloats * sizeof(float) + kBufferAlignment - 1) / kBufferAlignment * kBufferAlignment;
  std::lock_guard lock(fLock);
  for (auto it = fFree.rbegin(); it != fFree.rend(); ++it)
    if (it->first == iFloats) {
      float* buffer = it->second;
      fFree.erase(std::next(it).base());
      return buffer;
    }
  if (fUncutBytes < bytes) {
    const std::size_t slabBytes = std::max(kSlabBytes, bytes);
    void* slab = mmap(nullptr, slabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (slab == MAP_FAILED) return nullptr;
    // Advice only: without huge pages the slab is faulted in page by page as it is used.
    madvise(slab, slabBytes, MADV_HUGEPAGE);
    fSlabs.push_back({slab, slabBytes});
    fUncut = static_cast<char*>(slab);
    fUncutBytes = slabBytes;
  }
  auto* buffer = reinterpret_cast<float*>(fUncut);
  fUncut += bytes;
  fUncutBytes -= bytes;
  return buffer;
}

void TExtraRunMemory::Give(float* iBuffer, std::size_t iFloats) {
  std::lock_guard lock(fLock);
  fFree.emplace_back(iFloats, iBuffer);
}
