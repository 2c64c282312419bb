#pragma once

#include "platform/audio/AudioTypes.h"
#include "platform/audio/TAudioSnapshotSlot.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

// One registered sync of a channel. The audio side marks a one-time sync that fired and a sync
// removed from inside a callback; control threads take such records out of the list later.
struct TAudioSync {
  TAudioHandle Handle = 0;
  std::uint32_t Type = 0;  // TAudioSyncType kind with its modifiers
  std::int64_t Frame = 0;  // position syncs: the frame at which it fires
  TAudioSyncProc Proc = nullptr;
  void* User = nullptr;
  mutable std::atomic<bool> Fired{false};
  mutable std::atomic<bool> Removed{false};
  mutable std::atomic<bool> Delivered{false};  // the sync pump ran a fired one-time sync

  std::uint32_t Kind() const { return Type & 0xFFFFu; }
  bool IsMixtime() const { return (Type & astMixtime) != 0; }
  bool IsOneTime() const { return (Type & astOneTime) != 0; }
  bool IsLive() const {
    return !Removed.load(std::memory_order_acquire) &&
           !(IsOneTime() && Fired.load(std::memory_order_acquire));
  }
};

// What a due sync needs to run, copied out of the list so that it runs outside any read section.
struct TAudioDueSync {
  TAudioHandle Handle = 0;
  bool Mixtime = false;
  TAudioSyncProc Proc = nullptr;
  void* User = nullptr;
  std::int64_t Frame = 0;
};

// Which syncs an audio-side query looks at: mixtime ones run where the channel's source is read
// (they may move it), the others are posted by the channel's reader.
enum TAudioSyncSelect : int { assMixtime, assQueued, assAll };

// The syncs of one channel. Control threads add and remove under a mutex and publish an immutable
// snapshot; the threads that read the channel look syncs up without locks or allocation.
class TAudioSyncList {
public:
  static constexpr int kMaxDue = 32;
  static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();

  TAudioHandle Add(std::uint32_t iType, std::int64_t iFrame, TAudioSyncProc iProc, void* iUser);
  // False when the sync is not (or no longer) in the list. From a callback (TAudioCallbackScope)
  // the sync is only marked removed, without a lock.
  bool Remove(TAudioHandle iSync);
  bool Contains(TAudioHandle iSync) const;
  void Clear();
  // The sync pump ran iSync: a one-time sync that fired can go now.
  void Delivered(TAudioHandle iSync);

  // The frame of the nearest live position sync at or after iFrame, kNone when there is none.
  std::int64_t NextPosition(std::int64_t iFrame, TAudioSyncSelect iSelect) const;  // [audio thread]
  // Copies the live syncs of a kind that are due into oDue (position syncs: frames in [iFirst,
  // iEnd); other kinds ignore the range) and marks one-time syncs fired; returns their number.
  // [audio thread]
  int CollectDue(std::uint32_t iKind, std::int64_t iFirst, std::int64_t iEnd, TAudioSyncSelect iSelect,
                 TAudioDueSync* oDue) const;

private:
  using TSnapshot = std::vector<std::shared_ptr<TAudioSync>>;
  // The current records without those marked gone. Control mutex held.
  std::unique_ptr<TSnapshot> Pruned() const;

  mutable std::mutex fControlLock;
  TAudioSnapshotSlot<TSnapshot> fSnapshot;
};
