#pragma once

#include "platform/audio/AudioTypes.h"

#include "Classes/Base/Ref.h"

#include <cstdint>
#include <mutex>
#include <vector>

// Maps 32-bit handles to counted objects. A handle is a slot index (low 20 bits, from 1) and the
// slot's generation (high 12 bits, never 0), so a handle of a freed object stays invalid after its
// slot is reused. The lock is held only for the lookup itself; what a caller does with the object
// happens outside it.
template <class T>
class TAudioHandleTable {
public:
  TAudioHandle Add(Ref<T> iObject) {
    std::lock_guard guard(fLock);
    std::uint32_t index;
    if (!fFree.empty()) {
      index = fFree.back();
      fFree.pop_back();
    } else {
      if (fSlots.size() >= kIndexMask) return 0;
      index = static_cast<std::uint32_t>(fSlots.size());
      fSlots.push_back({});
    }
    TSlot& slot = fSlots[index];
    slot.Generation = slot.Generation % kMaxGeneration + 1;
    slot.Object = std::move(iObject);
    return (slot.Generation << kIndexBits) | (index + 1);
  }

  Ref<T> Find(TAudioHandle iHandle) {
    std::lock_guard guard(fLock);
    TSlot* slot = SlotOf(iHandle);
    return slot ? slot->Object : Ref<T>();
  }

  // Takes the object out of the table; the handle is dead from now on.
  Ref<T> Remove(TAudioHandle iHandle) {
    std::lock_guard guard(fLock);
    TSlot* slot = SlotOf(iHandle);
    if (!slot) return {};
    Ref<T> object = std::move(slot->Object);
    slot->Object = Ref<T>();
    fFree.push_back((iHandle & kIndexMask) - 1);
    return object;
  }

private:
  static constexpr int kIndexBits = 20;
  static constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
  static constexpr std::uint32_t kMaxGeneration = (1u << (32 - kIndexBits)) - 1;

  struct TSlot {
    Ref<T> Object;
    std::uint32_t Generation = 0;
  };

  TSlot* SlotOf(TAudioHandle iHandle) {
    const std::uint32_t index = iHandle & kIndexMask;
    if (index == 0 || index > fSlots.size()) return nullptr;
    TSlot& slot = fSlots[index - 1];
    if (!slot.Object || slot.Generation != (iHandle >> kIndexBits)) return nullptr;
    return &slot;
  }

  std::mutex fLock;
  std::vector<TSlot> fSlots;
  std::vector<std::uint32_t> fFree;
};
