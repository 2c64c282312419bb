#pragma once

#include "platform/audio/AudioTypes.h"

#include "Classes/Base/Ref.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Maps 32-bit handles to counted objects. A handle is a slot index (low 20 bits, from 1) and the
// slot's generation (high 12 bits, never 0), so a handle of a freed object stays invalid after its
// slot is reused.
//
// Find takes no lock and allocates nothing, so the library's calls may look handles up on the
// mixing thread (mixtime sync callbacks). Add and Remove are serialised by a mutex. A removed
// object keeps one reference in the table until no Find is in progress any more: a Find that read
// the slot just before the removal can still count its reference safely.
template <class T>
class TAudioHandleTable {
public:
  TAudioHandleTable() = default;
  ~TAudioHandleTable() {
    for (auto& chunk : fChunks) {
      TSlot* chunkSlots = chunk.load(std::memory_order_relaxed);
      if (!chunkSlots) continue;
      for (int i = 0; i < kChunkSize; ++i)
        if (T* object = chunkSlots[i].Object.load(std::memory_order_relaxed)) Ref<T>::Adopt(object);
      delete[] chunkSlots;
    }
  }
  TAudioHandleTable(const TAudioHandleTable&) = delete;
  TAudioHandleTable& operator=(const TAudioHandleTable&) = delete;

  // The handle of a new entry; 0 when the table is full.
  TAudioHandle Add(Ref<T> iObject) {
    std::vector<Ref<T>> released;  // dropped after the lock
    std::lock_guard guard(fLock);
    CollectRemoved(released);
    std::uint32_t index;
    if (!fFree.empty()) {
      index = fFree.back();
      fFree.pop_back();
    } else {
      if (fUsed >= kIndexMask) return 0;
      index = fUsed;
      std::atomic<TSlot*>& chunk = fChunks[index >> kChunkBits];
      if (!chunk.load(std::memory_order_relaxed)) {
        chunk.store(new TSlot[kChunkSize], std::memory_order_release);
        fGenerations.resize(static_cast<std::size_t>(fUsed) + kChunkSize, 0);
      }
      ++fUsed;
    }
    TSlot& slot = SlotAt(index);
    std::uint32_t& generation = fGenerations[index];
    generation = generation % kMaxGeneration + 1;
    const TAudioHandle handle = (generation << kIndexBits) | (index + 1);
    slot.Object.store(iObject.Detach(), std::memory_order_seq_cst);
    slot.Handle.store(handle, std::memory_order_seq_cst);
    return handle;
  }

  // [any thread, also the audio thread] The object of a handle; empty when there is none.
  Ref<T> Find(TAudioHandle iHandle) const noexcept {
    const std::uint32_t index = (iHandle & kIndexMask) - 1;
    if ((iHandle & kIndexMask) == 0) return {};
    const TSlot* chunkSlots = fChunks[index >> kChunkBits].load(std::memory_order_acquire);
    if (!chunkSlots) return {};
    const TSlot& slot = chunkSlots[index & (kChunkSize - 1)];
    fFinders.fetch_add(1, std::memory_order_seq_cst);
    Ref<T> object;
    if (slot.Handle.load(std::memory_order_seq_cst) == iHandle) {
      object = Ref<T>(slot.Object.load(std::memory_order_seq_cst));
      // Removed meanwhile: the object is still alive (the table keeps it until no Find runs).
      if (slot.Handle.load(std::memory_order_seq_cst) != iHandle) object.Reset();
    }
    fFinders.fetch_sub(1, std::memory_order_release);
    return object;
  }

  // Takes the object out of the table; the handle is dead from now on.
  Ref<T> Remove(TAudioHandle iHandle) {
    std::vector<Ref<T>> released;  // dropped after the lock
    std::lock_guard guard(fLock);
    const std::uint32_t index = (iHandle & kIndexMask) - 1;
    if ((iHandle & kIndexMask) == 0 || index >= fUsed) return {};
    TSlot& slot = SlotAt(index);
    if (slot.Handle.load(std::memory_order_relaxed) != iHandle) return {};
    slot.Handle.store(0, std::memory_order_seq_cst);
    Ref<T> object = Ref<T>::Adopt(slot.Object.exchange(nullptr, std::memory_order_seq_cst));
    fFree.push_back(index);
    fRemoved.push_back(object);
    CollectRemoved(released);
    return object;
  }

private:
  static constexpr int kIndexBits = 20;
  static constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
  static constexpr std::uint32_t kMaxGeneration = (1u << (32 - kIndexBits)) - 1;
  // Slots are made a chunk at a time: 1,024 (16 KB) are more than a station plays at once, and
  // a first chunk of 4,096 (64 KB, written whole) cost a fresh process's first open a millisecond
  // of page faults.
  static constexpr int kChunkBits = 10;
  static constexpr int kChunkSize = 1 << kChunkBits;

  struct TSlot {
    std::atomic<TAudioHandle> Handle{0};
    std::atomic<T*> Object{nullptr};  // holds one counted reference
  };

  TSlot& SlotAt(std::uint32_t iIndex) {
    return fChunks[iIndex >> kChunkBits].load(std::memory_order_relaxed)[iIndex & (kChunkSize - 1)];
  }
  // Drops the references of removed objects once no Find can still be reading their chunkSlots.
  void CollectRemoved(std::vector<Ref<T>>& oReleased) {
    if (!fRemoved.empty() && fFinders.load(std::memory_order_seq_cst) == 0) oReleased.swap(fRemoved);
  }

  std::array<std::atomic<TSlot*>, (kIndexMask >> kChunkBits) + 1> fChunks{};
  mutable std::atomic<int> fFinders{0};
  std::mutex fLock;  // Add and Remove
  std::uint32_t fUsed = 0;
  std::vector<std::uint32_t> fGenerations;
  std::vector<std::uint32_t> fFree;
  std::vector<Ref<T>> fRemoved;
};
