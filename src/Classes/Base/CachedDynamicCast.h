#pragma once

// dynamic_cast with its outcome remembered per class of object.
//
// The runtime's dynamic_cast walks the class graph of the object and compares type names at every
// miss; across the program's interfaces (virtual bases, several interfaces per class) one cast costs
// thousands of instructions, and lists and playlists cast every item they take. Yet the outcome
// depends only on where the cast starts: the vtable of the subobject it starts from tells the
// complete class (or the class under construction or destruction) and which of its subobjects it
// is, so the distance from there to the target, or that there is none, is the same for every object
// with that vtable. Each pair of source and target types keeps a small table from vtables to those
// distances and asks the runtime only for vtables it has not seen, or when its table is full.
//
// Any thread may cast, the mixing thread and device callbacks included: the table is fixed in size,
// its slots are filled once by compare-and-swap and never change afterwards, so no path locks,
// allocates or waits. This relies on the Itanium C++ ABI (every polymorphic subobject starts with
// its vtable pointer; distinct vtables for distinct subobjects and construction stages), which
// every compiler on Linux follows.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace CachedDynamicCastDetail {

// The distance of a cast from its start to its target, per vtable of the start.
class TCastTable {
public:
  static constexpr int kSlotBits = 5;
  static constexpr std::size_t kSlots = std::size_t(1) << kSlotBits;
  static constexpr std::ptrdiff_t kNoTarget = PTRDIFF_MIN;

  // Calls iCast on a vtable's first sight (iCast returns the distance or kNoTarget) and remembers
  // its answer while there is room.
  template <class Cast>
  std::ptrdiff_t Distance(const void* iVTable, Cast&& iCast) noexcept {
    const std::size_t start = SlotOf(iVTable);
    for (std::size_t probe = 0; probe < kSlots; ++probe) {
      TSlot& slot = fSlots[(start + probe) & (kSlots - 1)];
      const void* seen = slot.VTable.load(std::memory_order_acquire);
      if (seen == iVTable) return slot.Distance.load(std::memory_order_relaxed);
      if (seen == nullptr) {
        const std::ptrdiff_t distance = iCast();
        // A thread that loses the slot just answers; the vtable is remembered at its next cast.
        if (slot.VTable.compare_exchange_strong(seen, Claimed(), std::memory_order_relaxed)) {
          slot.Distance.store(distance, std::memory_order_relaxed);
          slot.VTable.store(iVTable, std::memory_order_release);
        }
        return distance;
      }
    }
    return iCast();
  }

private:
  struct TSlot {
    // Null while free, Claimed() while its filler writes the distance.
    std::atomic<const void*> VTable{nullptr};
    std::atomic<std::ptrdiff_t> Distance{0};
  };

  // Marks a slot taken but not yet filled; no vtable lives at that address.
  static const void* Claimed() noexcept { return &kClaimedMark; }
  static std::size_t SlotOf(const void* iVTable) noexcept {
    // Fibonacci hashing: vtables lie close together and 8-byte aligned, so their low bits say little.
    return std::size_t((std::uint64_t(std::uintptr_t(iVTable)) * UINT64_C(0x9E3779B97F4A7C15)) >> (64 - kSlotBits));
  }

  static constexpr char kClaimedMark = 0;
  TSlot fSlots[kSlots];
};

template <class T, class U>
inline constinit TCastTable gTable{};

}  // namespace CachedDynamicCastDetail

// Returns dynamic_cast<T*>(iObject).
template <class T, class U>
T* CachedDynamicCast(U* iObject) noexcept {
  if constexpr (std::is_convertible_v<U*, T*>) {
    // To a base: the compiler adjusts the pointer without asking the runtime.
    return iObject;
  } else {
    if (!iObject) return nullptr;
    using namespace CachedDynamicCastDetail;
    using TByte = std::conditional_t<std::is_const_v<U>, const char, char>;
    const void* vtable;
    std::memcpy(&vtable, static_cast<const void*>(iObject), sizeof vtable);
    const std::ptrdiff_t distance =
        gTable<std::remove_cv_t<T>, std::remove_cv_t<U>>.Distance(vtable, [iObject]() noexcept {
          T* target = dynamic_cast<T*>(iObject);
          return target ? reinterpret_cast<const char*>(target) - reinterpret_cast<const char*>(iObject)
                        : TCastTable::kNoTarget;
        });
    if (distance == TCastTable::kNoTarget) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<TByte*>(iObject) + distance);
  }
}
