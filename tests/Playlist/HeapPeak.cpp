/*
 * Counts the heap bytes held through the replaced operators: new adds a block's size to a running
 * total and raises the peak, delete takes it off again. Reset makes the current total both
 * baseline and peak, and Growth is the difference.
 */
#include "HeapPeak.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace {

std::atomic<std::size_t> gHeapInUse{0};
std::atomic<std::size_t> gHeapPeak{0};
std::atomic<std::size_t> gHeapBaseline{0};

void* CountedAllocation(std::size_t iSize) {
  // malloc may return null for zero bytes, which the next line would take for exhausted memory.
  void* block = std::malloc(iSize == 0 ? 1 : iSize);
  if (!block) throw std::bad_alloc();
  // The usable size, not iSize, is counted because CountedRelease can ask the block for it again.
  const std::size_t inUse = gHeapInUse.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
  std::size_t peak = gHeapPeak.load();
  // A failed exchange reloads peak, so the loop ends once another thread has stored a higher one.
  while (inUse > peak && !gHeapPeak.compare_exchange_weak(peak, inUse)) {
  }
  return block;
}

void CountedRelease(void* iBlock) noexcept {
  if (!iBlock) return;
  gHeapInUse.fetch_sub(malloc_usable_size(iBlock));
  std::free(iBlock);
}

}  // namespace

void* operator new(std::size_t iSize) { return CountedAllocation(iSize); }
void* operator new[](std::size_t iSize) { return CountedAllocation(iSize); }
void operator delete(void* iBlock) noexcept { CountedRelease(iBlock); }
void operator delete[](void* iBlock) noexcept { CountedRelease(iBlock); }
void operator delete(void* iBlock, std::size_t) noexcept { CountedRelease(iBlock); }
void operator delete[](void* iBlock, std::size_t) noexcept { CountedRelease(iBlock); }

namespace HeapPeak {

void Reset() {
  gHeapBaseline.store(gHeapInUse.load());
  gHeapPeak.store(gHeapBaseline.load());
}

std::size_t Growth() { return gHeapPeak.load() - gHeapBaseline.load(); }

}  // namespace HeapPeak
