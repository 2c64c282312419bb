#pragma once

#include "platform/audio/AudioTypes.h"
#include "platform/audio/TAudioSpinLock.h"

#include <cstdint>
#include <limits>
#include <vector>

// One registered sync of a channel.
struct TAudioSync {
  TAudioHandle Handle = 0;
  std::uint32_t Type = 0;  // TAudioSyncType kind with its modifiers
  std::int64_t Frame = 0;  // position syncs: the frame at which it fires
  TAudioSyncProc Proc = nullptr;
  void* User = nullptr;

  std::uint32_t Kind() const { return Type & 0xFFFFu; }
  bool IsMixtime() const { return (Type & astMixtime) != 0; }
  bool IsOneTime() const { return (Type & astOneTime) != 0; }
};

// The syncs of one channel. Control threads add and remove, the decoding thread looks up due
// syncs; both under a spin lock held for the list operation only (callbacks run outside it, so a
// mixtime callback may add or remove syncs).
class TAudioSyncList {
public:
  static constexpr int kMaxDue = 32;
  static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();

  TAudioSyncList() { fSyncs.reserve(64); }

  TAudioHandle Add(std::uint32_t iType, std::int64_t iFrame, TAudioSyncProc iProc, void* iUser);
  bool Remove(TAudioHandle iSync);
  bool Contains(TAudioHandle iSync);
  void Clear();

  // The frame of the nearest position sync at or after iFrame, kNone when there is none.
  std::int64_t NextPosition(std::int64_t iFrame); // [audio thread]
  // Copies the syncs of a kind that are due (position syncs: at iFrame) into oDue, taking one-time
  // syncs out of the list; returns their number. [audio thread]
  int CollectDue(std::uint32_t iKind, std::int64_t iFrame, TAudioSync* oDue);

private:
  TAudioSpinLock fLock;
  std::vector<TAudioSync> fSyncs;
};
