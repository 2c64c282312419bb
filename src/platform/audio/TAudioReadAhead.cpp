#include "platform/audio/TAudioReadAhead.h"

#include "platform/audio/TAudioDecoderPriority.h"
#include "platform/audio/TExtraRunMemory.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <pthread.h>

namespace {

constexpr std::uint32_t kReadAheadRequestMask = (1u << 24) - 1;

// Whether request number iHandled is iWanted or came after it (numbers wrap after 2^24).
bool ReadAheadReached(std::uint32_t iHandled, std::uint32_t iWanted) {
  return ((iHandled - iWanted) & kReadAheadRequestMask) < (kReadAheadRequestMask >> 1);
}

}  // namespace

TAudioReadAhead::TAudioReadAhead(ISource& iSource, int iChannels, const QString& iName)
    : fSource(iSource),
      fChannels(iChannels),
      fStorage(std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(kChunks + 2) * kChunkFrames *
                                                       iChannels)) {
  for (int i = 0; i < kChunks; ++i)
    fRing[i].Frames = fStorage.get() + static_cast<std::size_t>(i) * kChunkFrames * iChannels;
  for (int i = 0; i < 2; ++i)
    fLandings[i].Chunk.Frames =
        fStorage.get() + static_cast<std::size_t>(kChunks + i) * kChunkFrames * iChannels;
  const QByteArray name = QStringLiteral("AudioDecoder %1").arg(iName).toUtf8();
  fThread = std::thread([this, name] {
    pthread_setname_np(pthread_self(), name.left(15).constData());
    RaiseDecoderThreadPriority();
    Run();
  });
}

TAudioReadAhead::~TAudioReadAhead() {
  fStopping.store(true, std::memory_order_release);
  fWake.Bump();
  NotifyWaiters();
  fThread.join();
}

std::uint32_t TAudioReadAhead::RequestSeek(std::int64_t iFrame) noexcept {
  const std::uint64_t frame =
      static_cast<std::uint64_t>(iFrame) & ((std::uint64_t{1} << kRequestFrameBits) - 1);
  std::uint64_t request = fRequest.load(std::memory_order_acquire);
  std::uint32_t number;
  do number = (static_cast<std::uint32_t>(request >> kRequestFrameBits) + 1) & kReadAheadRequestMask;
  while (!fRequest.compare_exchange_weak(request, (std::uint64_t{number} << kRequestFrameBits) | frame,
                                         std::memory_order_acq_rel));
  fWake.Bump();
  return number;
}

void TAudioReadAhead::SetExtraRuns(int iRuns) noexcept {
  fExtraRuns.store(std::max(iRuns, 0), std::memory_order_release);
  fWake.Bump();
}

bool TAudioReadAhead::WaitForSeek(std::uint32_t iRequest) {
  std::unique_lock lock(fWaitLock);
  fWaitChanged.wait(lock, [&] {
    return fStopping.load(std::memory_order_acquire) ||
           ReadAheadReached(fHandled.load(std::memory_order_acquire), iRequest);
  });
  // A later request took over: this one no longer matters.
  return fHandled.load(std::memory_order_acquire) != iRequest ||
         fHandledMoved.load(std::memory_order_acquire);
}

void TAudioReadAhead::NotifyWaiters() {
  { std::lock_guard lock(fWaitLock); }
  fWaitChanged.notify_all();
}

void TAudioReadAhead::Announce(bool iEvenFew) {
  const std::uint64_t written = fWritten.load(std::memory_order_relaxed);
  if (written == fAnnounced.load(std::memory_order_relaxed)) return;
  if (!iEvenFew && written - fRead.load(std::memory_order_acquire) < kRefillAt) return;
  fAnnounced.store(written, std::memory_order_release);
  NotifyWaiters();
}

void TAudioReadAhead::Run() {
  fSource.StartSourceThread();
  std::uint32_t handled = 0;
  // Whether the thread fills the ring; once it is full the thread sleeps until the reader has
  // taken it down to kRefillAt, so that it decodes in batches of several runs, not one per wake-up.
  bool refilling = true;
  while (!fStopping.load(std::memory_order_acquire)) {
    const std::uint32_t seen = fWake.Value();
    const std::uint64_t request = fRequest.load(std::memory_order_acquire);
    if (const auto number = static_cast<std::uint32_t>(request >> kRequestFrameBits); number != handled) {
      handled = number;
      Land(number, static_cast<std::int64_t>(request & ((std::uint64_t{1} << kRequestFrameBits) - 1)));
      refilling = true;
      continue;
    }
    UpdateExtraMemoryUse();
    if (!refilling && !ExtraWanted() &&
        fWritten.load(std::memory_order_relaxed) - fRead.load(std::memory_order_seq_cst) > kRefillAt) {
      // Nothing to do until the reader or a seek wakes the thread: no time-out.
      Announce(true);
      fWake.Wait(seen, TAudioWakeWord::kForever);
      continue;
    }
    if (!refilling) fRefills.fetch_add(1, std::memory_order_relaxed);
    switch (ProduceChunk()) {
    case apProduced: refilling = true; break;
    case apFull: refilling = false; break;
    // The source has nothing for now (a download waits) or ended (a file may grow): look again.
    case apStalled:
      Announce(true);
      fWake.Wait(seen, 20);
      break;
    // Looking for growth after the end is no refill: the thread stays in filling mode, so that
    // the ring going down while it looks does not count as one wake-up after another.
    case apEnded:
      refilling = true;
      Announce(true);
      fWake.Wait(seen, 250);
      break;
    }
  }
  DropExtraRuns();
  if (fUsesExtraMemory) TExtraRunMemory::Instance().RemoveUser();
}

void TAudioReadAhead::Land(std::uint32_t iRequest, std::int64_t iFrame) {
  // A slot the reader does not read: an empty one, or one whose landing nobody took yet.
  TLandingSlot* slot = nullptr;
  for (TLandingSlot& candidate : fLandings) {
    for (int state : {alsEmpty, alsReady}) {
      if (!slot && candidate.State.compare_exchange_strong(state, alsWriting, std::memory_order_acq_rel))
        slot = &candidate;
    }
  }
  if (!slot) return;  // cannot happen: the reader reads one slot at most
  WorkAhead(false);
  DropExtraRuns();
  const bool moved = fSource.SeekAhead(iFrame);
  slot->Target = iFrame;
  slot->Moved = moved;
  if (moved) {
    TAudioRun run = fSource.ProduceAheadRun(slot->Chunk.Frames, kChunkFrames);
    for (int tries = 0;
         run.Frames == 0 && !run.Ended && tries < 50 && !fStopping.load(std::memory_order_acquire); ++tries) {
      fWake.Wait(fWake.Value(), 20);
      run = fSource.ProduceAheadRun(slot->Chunk.Frames, kChunkFrames);
    }
    slot->Chunk.Generation = ++fProducing;
    slot->Chunk.Run = run;
    fProducedEnd = run.Ended;
  }
  slot->State.store(alsReady, std::memory_order_release);
  fHandledMoved.store(moved, std::memory_order_release);
  fHandled.store(iRequest, std::memory_order_release);
  NotifyWaiters();
}

TAudioReadAhead::TProduced TAudioReadAhead::ProduceChunk() {
  const std::uint64_t written = fWritten.load(std::memory_order_relaxed);
  if (written - fRead.load(std::memory_order_seq_cst) >= kChunks) return ProduceExtra();
  TChunk& chunk = fRing[written % kChunks];
  WorkAhead(false);
  if (!fExtra.empty()) {
    // What was decoded beyond the ring comes first, in order.
    TExtraRun& extra = fExtra.front();
    std::memcpy(chunk.Frames, extra.Frames,
                sizeof(float) * static_cast<std::size_t>(extra.Run.Frames) * fChannels);
    chunk.Generation = extra.Generation;
    chunk.Run = extra.Run;
    TExtraRunMemory::Instance().Give(extra.Frames, static_cast<std::size_t>(kChunkFrames) * fChannels);
    fExtra.pop_front();
  } else {
    if (fProducedEnd) {
      if (!fSource.MayContinue()) return apEnded;
      fProducedEnd = false;
    }
    const TAudioRun run = fSource.ProduceAheadRun(chunk.Frames, kChunkFrames);
    if (run.Frames == 0 && !run.Ended) return apStalled;
    chunk.Generation = fProducing;
    chunk.Run = run;
    fProducedEnd = run.Ended;
  }
  fWritten.store(written + 1, std::memory_order_seq_cst);
  Announce(chunk.Run.Ended);
  return apProduced;
}

bool TAudioReadAhead::ExtraWanted() const noexcept {
  return !fProducedEnd && static_cast<int>(fExtra.size()) < fExtraRuns.load(std::memory_order_acquire);
}

TAudioReadAhead::TProduced TAudioReadAhead::ProduceExtra() {
  // A file that grows after its end is a matter for the ring alone. The memory is a user's only:
  // the wish may have come after the thread last looked at its use.
  if (!fUsesExtraMemory || !ExtraWanted()) return apFull;
  const std::size_t floats = static_cast<std::size_t>(kChunkFrames) * fChannels;
  TExtraRun extra;
  extra.Generation = fProducing;
  extra.Frames = TExtraRunMemory::Instance().Take(floats);
  // The system has no memory to give now: the thread looks again shortly, the ring meanwhile full.
  if (!extra.Frames) return apStalled;
  WorkAhead(true);
  extra.Run = fSource.ProduceAheadRun(extra.Frames, kChunkFrames);
  if (extra.Run.Frames == 0 && !extra.Run.Ended) {
    TExtraRunMemory::Instance().Give(extra.Frames, floats);
    return apStalled;
  }
  fProducedEnd = extra.Run.Ended;
  fExtra.push_back(std::move(extra));
  return apProduced;
}

// A seek: what was decoded beyond the ring belongs to the old position.
void TAudioReadAhead::DropExtraRuns() {
  for (const TExtraRun& extra : fExtra)
    TExtraRunMemory::Instance().Give(extra.Frames, static_cast<std::size_t>(kChunkFrames) * fChannels);
  fExtra.clear();
}

void TAudioReadAhead::WorkAhead(bool iAhead) {
  if (iAhead == fWorkingAhead) return;
  fWorkingAhead = iAhead;
  SetDecoderThreadWorkingAhead(iAhead);
}

void TAudioReadAhead::UpdateExtraMemoryUse() {
  const bool wanted = fExtraRuns.load(std::memory_order_acquire) > 0 || !fExtra.empty();
  if (wanted == fUsesExtraMemory) return;
  fUsesExtraMemory = wanted;
  if (wanted)
    TExtraRunMemory::Instance().AddUser();
  else
    TExtraRunMemory::Instance().RemoveUser();
}

// [audio thread]
void TAudioReadAhead::ReleaseRingTo(std::uint64_t iRead) noexcept {
  fRead.store(iRead, std::memory_order_seq_cst);
  // Every release at or below the mark wakes the thread (a bump costs a system call only while it
  // sleeps): the thread sleeps only after it saw the ring above the mark, and with both counters
  // sequentially consistent, one of the two sides sees the other's latest count.
  if (fWritten.load(std::memory_order_seq_cst) - iRead <= kRefillAt) fWake.Bump();
}

// [audio thread]
bool TAudioReadAhead::LandingWaits() const noexcept {
  return std::any_of(std::begin(fLandings), std::end(fLandings), [](const TLandingSlot& iSlot) {
    return iSlot.State.load(std::memory_order_acquire) == alsReady;
  });
}

TAudioReadAhead::TLanding TAudioReadAhead::TakeLanding() noexcept {
  int best = -1;
  for (int i = 0; i < 2; ++i) {
    if (i == fLandingSlot || fLandings[i].State.load(std::memory_order_acquire) != alsReady) continue;
    if (best < 0 || fLandings[i].Chunk.Generation > fLandings[best].Chunk.Generation || !fLandings[i].Moved)
      best = i;
  }
  if (best < 0) return {};
  TLandingSlot& slot = fLandings[best];
  int ready = alsReady;
  if (!slot.State.compare_exchange_strong(ready, alsReading, std::memory_order_acq_rel)) return {};
  if (!slot.Moved || slot.Chunk.Generation <= fReading) {
    slot.State.store(alsEmpty, std::memory_order_release);
    return {.Taken = true, .Moved = false, .Target = slot.Target};
  }
  if (fLandingSlot >= 0) fLandings[fLandingSlot].State.store(alsEmpty, std::memory_order_release);
  // An older landing that nobody read goes too.
  for (int i = 0; i < 2; ++i) {
    int older = alsReady;
    if (i != best) fLandings[i].State.compare_exchange_strong(older, alsEmpty, std::memory_order_acq_rel);
  }
  fReading = slot.Chunk.Generation;
  fLandingSlot = best;
  fOffset = 0;
  // What the ring holds of the old position goes now, so the thread can decode on from the landing
  // while the reader plays the landing's run.
  const std::uint64_t read = fRead.load(std::memory_order_relaxed);
  std::uint64_t keep = read;
  for (const std::uint64_t written = fWritten.load(std::memory_order_acquire);
       keep != written && fRing[keep % kChunks].Generation < fReading;)
    ++keep;
  if (keep != read) ReleaseRingTo(keep);
  return {.Taken = true,
          .Moved = true,
          .Target = slot.Target,
          .Start = slot.Chunk.Run.Start,
          .Seeks = slot.Chunk.Run.Seeks};
}

// [audio thread]
const TAudioReadAhead::TChunk* TAudioReadAhead::CurrentChunk() noexcept {
  if (fLandingSlot >= 0) return &fLandings[fLandingSlot].Chunk;
  for (;;) {
    const std::uint64_t read = fRead.load(std::memory_order_relaxed);
    if (read == fWritten.load(std::memory_order_acquire)) return nullptr;
    const TChunk& chunk = fRing[read % kChunks];
    if (chunk.Generation > fReading) return nullptr;  // a seek's chunks: its landing comes first
    if (chunk.Generation == fReading) return &chunk;
    ReleaseRingTo(read + 1);  // left over from before a seek
    fOffset = 0;
  }
}

// [audio thread]
void TAudioReadAhead::ReleaseChunk() noexcept {
  if (fLandingSlot >= 0) {
    fLandings[fLandingSlot].State.store(alsEmpty, std::memory_order_release);
    fLandingSlot = -1;
  } else {
    ReleaseRingTo(fRead.load(std::memory_order_relaxed) + 1);
  }
  fOffset = 0;
}

// [audio thread]
bool TAudioReadAhead::MoreAfterCurrent() const noexcept {
  const std::uint64_t read = fRead.load(std::memory_order_relaxed);
  return read + (fLandingSlot >= 0 ? 0 : 1) < fWritten.load(std::memory_order_acquire);
}

TAudioRun TAudioReadAhead::Take(float* oFrames, int iFrames, std::int64_t iExpected,
                                std::uint64_t iExpectedSeeks, bool iStopAtJump, bool iSeekLanding,
                                bool iWait) {
  for (;;) {
    const TChunk* chunk = CurrentChunk();
    if (chunk && chunk->Run.Frames == 0 && MoreAfterCurrent()) {  // an end that a growing file overtook
      ReleaseChunk();
      continue;
    }
    const bool landingReady = LandingWaits();
    const bool landing = iSeekLanding && landingReady;
    if (!chunk || landing) {
      // A seek's landing is the caller's to take first; nothing comes before it is taken.
      if (landingReady || !iWait || fStopping.load(std::memory_order_acquire))
        return {.Start = iExpected, .Seeks = iExpectedSeeks, .Landing = landing};
      std::unique_lock lock(fWaitLock);
      const std::uint64_t written = fWritten.load(std::memory_order_acquire);
      // Runs written but not yet announced come with the next batch.
      if (fWaitChanged.wait_for(lock, std::chrono::milliseconds(100), [&] {
            return fStopping.load(std::memory_order_acquire) ||
                   fAnnounced.load(std::memory_order_acquire) > written ||
                   fLandings[0].State.load(std::memory_order_acquire) == alsReady ||
                   fLandings[1].State.load(std::memory_order_acquire) == alsReady;
          }))
        fReaderWakeUps.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    // A copy: once the chunk is released the decoder thread may write it.
    const TAudioRun run = chunk->Run;
    if (run.Frames == 0) return {.Start = run.Start, .Seeks = run.Seeks, .Ended = run.Ended};
    const std::int64_t start = run.Start + fOffset;
    if (iStopAtJump && (start != iExpected || run.Seeks != iExpectedSeeks))
      return {.Start = start, .Seeks = run.Seeks, .Jump = true};
    const int count = std::min(iFrames, run.Frames - fOffset);
    std::memcpy(oFrames, chunk->Frames + static_cast<std::size_t>(fOffset) * fChannels,
                sizeof(float) * static_cast<std::size_t>(count) * fChannels);
    fOffset += count;
    if (fOffset == run.Frames) ReleaseChunk();
    return {.Frames = count, .Start = start, .Seeks = run.Seeks};
  }
}
