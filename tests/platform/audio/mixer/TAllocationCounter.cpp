/*
 * Stands in for the malloc family across the whole test program and forwards each call to glibc's
 * own __libc_ entry points. Calls that hand out memory first add to a per-thread tally, which
 * moves only while a counter lives on that thread; a counter reports how far the tally has grown
 * since it was made. Frees are forwarded without being noted.
 */
#include "TAllocationCounter.h"

#if defined(TREVALON_ALLOCATION_COUNTER)

#include <cstddef>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
// Per thread, so what other threads allocate does not reach this count. Constant initial values
// need no initializer to run before the first malloc.
thread_local bool tCounting = false;
thread_local std::int64_t tAllocations = 0;

void NoteAllocation() {
  if (tCounting) ++tAllocations;
}
}  // namespace

extern "C" {
void* malloc(std::size_t iSize) noexcept {
  NoteAllocation();
  return __libc_malloc(iSize);
}
void* calloc(std::size_t iCount, std::size_t iSize) noexcept {
  NoteAllocation();
  return __libc_calloc(iCount, iSize);
}
void* realloc(void* iBlock, std::size_t iSize) noexcept {
  NoteAllocation();
  return __libc_realloc(iBlock, iSize);
}
void free(void* iBlock) noexcept {
  __libc_free(iBlock);
}
void* memalign(std::size_t iAlignment, std::size_t iSize) noexcept {
  NoteAllocation();
  return __libc_memalign(iAlignment, iSize);
}
void* aligned_alloc(std::size_t iAlignment, std::size_t iSize) noexcept {
  NoteAllocation();
  return __libc_memalign(iAlignment, iSize);
}
int posix_memalign(void** oBlock, std::size_t iAlignment, std::size_t iSize) noexcept {
  NoteAllocation();
  *oBlock = __libc_memalign(iAlignment, iSize);
  return *oBlock ? 0 : 12;  // ENOMEM
}
}

TAllocationCounter::TAllocationCounter() : fStart(tAllocations) {
  tCounting = true;
}

TAllocationCounter::~TAllocationCounter() {
  tCounting = false;
}

std::int64_t TAllocationCounter::Count() const {
  return tAllocations - fStart;
}

#endif
