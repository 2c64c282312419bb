#pragma once

#include <cstdint>

// Counts the heap allocations the calling thread makes while a counter lives on it. It works by
// standing in for malloc and its relatives in the test program (forwarding to glibc), so it exists
// only where nothing else does that: not under AddressSanitizer.
#if !defined(TREVALON_ADDRESS_SANITIZER)
#define TREVALON_ALLOCATION_COUNTER 1

class TAllocationCounter {
public:
  TAllocationCounter();
  ~TAllocationCounter();
  TAllocationCounter(const TAllocationCounter&) = delete;
  TAllocationCounter& operator=(const TAllocationCounter&) = delete;

  // Allocations made by this thread since the counter was made.
  std::int64_t Count() const;

private:
  std::int64_t fStart;
};
#endif
