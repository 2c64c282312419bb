/*
 * Keeps a list of syncs as immutable snapshots: changes on the control side build a pruned copy
 * under fControlLock and publish it, while lookups and the audio thread walk the current one
 * inside a TReader. The snapshots share the sync records, so a flag set on a record (Removed,
 * Fired, Delivered) shows at once in old and new snapshots alike. CollectDue marks one-time syncs
 * as fired, and a later Pruned leaves them out.
 */
#include "platform/audio/TAudioSyncList.h"

#include "platform/audio/TAudioCallbackScope.h"

#include <algorithm>

namespace {
// One counter for all lists, as AudioSyncDelivered offers the same handle to two lists of a
// channel.
std::atomic<std::uint32_t> gAudioNextSyncHandle{1};

bool SyncListSelects(const TAudioSync& iSync, TAudioSyncSelect iSelect) {
  return iSelect == assAll || iSync.IsMixtime() == (iSelect == assMixtime);
}
}  // namespace

// Call with fControlLock held: Current() does not count as a reader, so a Publish meanwhile could
// free the snapshot being walked. A fired one-time sync that is not mixtime stays until delivered,
// or Contains would deny it while its callback is still due.
std::unique_ptr<TAudioSyncList::TSnapshot> TAudioSyncList::Pruned() const {
  auto next = std::make_unique<TSnapshot>();
  for (const std::shared_ptr<TAudioSync>& sync : fSnapshot.Current()) {
    const bool spent = sync->IsOneTime() && sync->Fired.load(std::memory_order_acquire) &&
                       (sync->IsMixtime() || sync->Delivered.load(std::memory_order_acquire));
    if (!sync->Removed.load(std::memory_order_acquire) && !spent) next->push_back(sync);
  }
  return next;
}

TAudioHandle TAudioSyncList::Add(std::uint32_t iType, std::int64_t iFrame, TAudioSyncProc iProc, void* iUser) {
  TAudioHandle handle;
  // Skips 0 when the counter wraps around.
  do handle = gAudioNextSyncHandle.fetch_add(1, std::memory_order_relaxed);
  while (handle == 0);
  auto sync = std::make_shared<TAudioSync>();
  sync->Handle = handle;
  sync->Type = iType;
  sync->Frame = iFrame;
  sync->Proc = iProc;
  sync->User = iUser;
  std::lock_guard guard(fControlLock);
  std::unique_ptr<TSnapshot> next = Pruned();
  next->push_back(std::move(sync));
  fSnapshot.Publish(std::move(next));
  return handle;
}

bool TAudioSyncList::Remove(TAudioHandle iSync) {
  // Only tested for null once the read section ends, never dereferenced.
  const TAudioSync* found = nullptr;
  {
    TAudioSnapshotSlot<TSnapshot>::TReader syncs(fSnapshot);
    // The exchange lets just one of two concurrent removals return true.
    for (const std::shared_ptr<TAudioSync>& sync : *syncs)
      if (sync->Handle == iSync && !sync->Removed.exchange(true, std::memory_order_acq_rel))
        found = sync.get();
  }
  if (!found) return false;
  // Inside a callback the mark is enough; the next change on a control thread drops the record.
  if (TAudioCallbackScope::Active()) return true;
  std::lock_guard guard(fControlLock);
  fSnapshot.Publish(Pruned());
  return true;
}

bool TAudioSyncList::Contains(TAudioHandle iSync) const {
  TAudioSnapshotSlot<TSnapshot>::TReader syncs(fSnapshot);
  return std::any_of(syncs->begin(), syncs->end(), [&](const std::shared_ptr<TAudioSync>& iEntry) {
    return iEntry->Handle == iSync && !iEntry->Removed.load(std::memory_order_acquire);
  });
}

void TAudioSyncList::Clear() {
  std::lock_guard guard(fControlLock);
  // Marked first, for readers still inside the old snapshot.
  for (const std::shared_ptr<TAudioSync>& sync : fSnapshot.Current())
    sync->Removed.store(true, std::memory_order_release);
  fSnapshot.Publish(std::make_unique<TSnapshot>());
}

void TAudioSyncList::Delivered(TAudioHandle iSync) {
  bool spent = false;
  {
    TAudioSnapshotSlot<TSnapshot>::TReader syncs(fSnapshot);
    for (const std::shared_ptr<TAudioSync>& sync : *syncs)
      if (sync->Handle == iSync && sync->IsOneTime()) {
        sync->Delivered.store(true, std::memory_order_release);
        spent = true;
      }
  }
  if (!spent) return;
  std::lock_guard guard(fControlLock);
  fSnapshot.Publish(Pruned());
}

// [audio thread]
std::int64_t TAudioSyncList::NextPosition(std::int64_t iFrame, TAudioSyncSelect iSelect) const {
  TAudioSnapshotSlot<TSnapshot>::TReader syncs(fSnapshot);
  // iFrame itself counts: from 100, syncs at 50, 100 and 300 give 100.
  std::int64_t next = kNone;
  for (const std::shared_ptr<TAudioSync>& sync : *syncs)
    if (sync->Kind() == astPos && sync->Frame >= iFrame && sync->Frame < next &&
        SyncListSelects(*sync, iSelect) && sync->IsLive())
      next = sync->Frame;
  return next;
}

// [audio thread]
int TAudioSyncList::CollectDue(std::uint32_t iKind, std::int64_t iFirst, std::int64_t iEnd,
                               TAudioSyncSelect iSelect, TAudioDueSync* oDue) const {
  TAudioSnapshotSlot<TSnapshot>::TReader syncs(fSnapshot);
  int count = 0;
  for (const std::shared_ptr<TAudioSync>& sync : *syncs) {
    // Syncs beyond kMaxDue are left unfired.
    if (count == kMaxDue) break;
    if (sync->Kind() != iKind || !SyncListSelects(*sync, iSelect) || !sync->IsLive()) continue;
    // Half-open: for 0 to 512, a sync at 512 falls to the next range. Other kinds ignore the
    // range.
    if (iKind == astPos && (sync->Frame < iFirst || sync->Frame >= iEnd)) continue;
    // One-time syncs fire once even when two threads look at the same frame.
    if (sync->IsOneTime() && sync->Fired.exchange(true, std::memory_order_acq_rel)) continue;
    oDue[count++] = {sync->Handle, sync->IsMixtime(), sync->Proc, sync->User, sync->Frame};
  }
  return count;
}
