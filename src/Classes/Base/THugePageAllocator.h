#pragma once

#include <cstddef>
#include <memory>

// Memory of arrays that may grow large (a playlist's array of entries at 100,000 search hits is
// 20 MB): from kHugePageBytes on in transparent huge pages, below it from the heap. Such a block is
// a mapping of its own (MemoryAllocator.h), so each growth of the array touches every page of the
// new block first, and a first touch is a page fault: 5,000 of them for 20 MB in 4 KB pages, which
// on a virtual machine cost 30 to 60 µs each, against ten in 2 MB pages. A block takes up to one
// huge page more than it holds. Not for the audio threads (it maps memory).
void* AllocateHugePageBlock(std::size_t iBytes);
void FreeHugePageBlock(void* iBlock, std::size_t iBytes);

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

template <class T>
class THugePageAllocator {
public:
  using value_type = T;

  THugePageAllocator() = default;
  template <class U>
  THugePageAllocator(const THugePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t iCount) {
    const std::size_t bytes = iCount * sizeof(T);
    if (bytes < kHugePageBytes) return std::allocator<T>().allocate(iCount);
    return static_cast<T*>(AllocateHugePageBlock(bytes));
  }

  void deallocate(T* iBlock, std::size_t iCount) noexcept {
    const std::size_t bytes = iCount * sizeof(T);
    if (bytes < kHugePageBytes)
      std::allocator<T>().deallocate(iBlock, iCount);
    else
      FreeHugePageBlock(iBlock, bytes);
  }

  template <class U>
  bool operator==(const THugePageAllocator<U>&) const noexcept {
    return true;
  }
};
