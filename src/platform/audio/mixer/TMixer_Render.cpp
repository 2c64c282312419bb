#include "platform/audio/mixer/TMixer.h"

#include "platform/audio/mixer/TMixerInput.h"

#include <algorithm>
#include <cstring>

// [audio thread]
void TMixer::RetireSnapshot(TSnapshot* iSnapshot) {
  for (auto& slot : fRetired) {
    TSnapshot* empty = nullptr;
    if (slot.compare_exchange_strong(empty, iSnapshot, std::memory_order_acq_rel)) return;
  }
}

// [audio thread]
void TMixer::TakeSnapshot() {
  // Only take a new snapshot when the old one can be handed back: the control side frees it.
  bool slotFree = false;
  for (auto& slot : fRetired) slotFree = slotFree || slot.load(std::memory_order_acquire) == nullptr;
  if (!slotFree) return;
  TSnapshot* next = fPending.exchange(nullptr, std::memory_order_acq_rel);
  if (!next) return;
  RetireSnapshot(fCurrent);
  fCurrent = next;
  if (fCurrent->Position.Seq != fAppliedPositionSeq.load(std::memory_order_relaxed)) {
    fRendered = fCurrent->Position.Value;
    fEnded.store(false, std::memory_order_release);
    fAppliedPositionSeq.store(fCurrent->Position.Seq, std::memory_order_release);
    fPublishedPosition.store(fRendered, std::memory_order_release);
  }
}

// [audio thread]
bool TMixer::Seek(std::int64_t iPosition) {
  fRendered = std::max<std::int64_t>(iPosition, 0);
  fEnded.store(false, std::memory_order_release);
  fPublishedPosition.store(fRendered, std::memory_order_release);
  return true;
}

// [audio thread]
void TMixer::FireEndSyncs() {
  TMixSyncContext context(nullptr, fRendered);
  for (const auto& sync : fCurrent->EndSyncs) sync->Proc(sync->Id, context, sync->User);
}

// [audio thread]
int TMixer::MixLateStarts(std::int64_t iFirst, float* ioOut, int iFrames) {
  const TMixScratch scratch{fScratchFrames.data(), fScratchGains.data(), fChunk};
  int alive = -1;
  // A late start may trigger another input before it in turn: again, at most once per input.
  bool late = true;
  for (std::size_t turn = 0; late && turn < fCurrent->Inputs.size(); ++turn) {
    late = false;
    for (const auto& input : fCurrent->Inputs) {
      if (!input.Input->TakeLateStart()) continue;
      late = true;
      alive = std::max(alive, input.Input->MixInto(input, iFirst, ioOut, fChannels, iFrames, scratch));
    }
  }
  return alive;
}

// [audio thread]
int TMixer::Read(float* oFrames, int iFrames) {
  TakeSnapshot();
  if (fEnded.load(std::memory_order_relaxed)) return 0;
  for (const auto& input : fCurrent->Inputs) input.Input->Apply(input);

  int done = 0;
  while (done < iFrames) {
    const int chunk = std::min(iFrames - done, kMixChunkFrames);
    const TMixScratch scratch{fScratchFrames.data(), fScratchGains.data(), ++fChunk};
    float* out = oFrames + static_cast<std::ptrdiff_t>(done) * fChannels;
    std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(chunk) * fChannels);
    int alive = -1;  // frames of the chunk up to the last input's last sound
    for (const auto& input : fCurrent->Inputs)
      alive = std::max(alive, input.Input->MixInto(input, fRendered, out, fChannels, chunk, scratch));
    alive = std::max(alive, MixLateStarts(fRendered, out, chunk));
    if (alive < chunk && ((fFlags & mxfEnd) || !(fFlags & mxfNonStop))) {
      // No input plays through the whole chunk: an ending mixer ends where its last input ended,
      // any other mixer without the non-stop flag stalls there.
      const int kept = std::max(alive, 0);
      done += kept;
      fRendered += kept;
      fStalled.store(!(fFlags & mxfEnd), std::memory_order_release);
      if (fFlags & mxfEnd) {
        fEnded.store(true, std::memory_order_release);
        FireEndSyncs();
      }
      break;
    }
    done += chunk;
    fRendered += chunk;
    fStalled.store(false, std::memory_order_release);
  }
  fPublishedPosition.store(fRendered, std::memory_order_release);
  return done;
}
