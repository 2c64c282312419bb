#include "Classes/Base/THugePageAllocator.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace {

std::size_t MappedBytes(std::size_t iBytes) {
  return (iBytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

}  // namespace

void* AllocateHugePageBlock(std::size_t iBytes) {
  const std::size_t bytes = MappedBytes(iBytes);
  // One huge page more, so that the block can start on a huge page's boundary; the rest is unmapped.
  void* const mapped =
      mmap(nullptr, bytes + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  if (aligned > start) munmap(mapped, aligned - start);
  if (const std::size_t tail = start + kHugePageBytes - aligned) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  auto* const block = reinterpret_cast<void*>(aligned);
  // Advice only: without huge pages the block is faulted in page by page as before.
  madvise(block, bytes, MADV_HUGEPAGE);
  return block;
}

void FreeHugePageBlock(void* iBlock, std::size_t iBytes) {
  munmap(iBlock, MappedBytes(iBytes));
}
