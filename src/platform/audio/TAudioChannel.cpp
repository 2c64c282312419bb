/*
 * Delivers a channel's frames in two layers. Read and TryRead take the read lock and reach
 * ReadRuns, which pulls runs through NextRun from ProduceRun, then applies reader syncs, the
 * effect chain and the volume. The source layer keeps its own position and seek count, and the
 * reader compares them with what it last saw to detect loops and seeks. SetPosition moves the
 * source directly or leaves a request in fRequestedPosition, which Settle takes at the start of a
 * later read or between runs.
 */
#include "platform/audio/TAudioChannel.h"

#include "platform/audio/TAudioCallbackScope.h"
#include "platform/audio/TAudioLastError.h"
#include "platform/audio/TAudioSyncPump.h"
#include "platform/audio/TAudioWaitScope.h"

#include <algorithm>

namespace {

// The channel whose source layer the calling thread runs: its mixtime callbacks see the source's
// position and move the source at once.
thread_local const TAudioChannel* tAudioSourceChannel = nullptr;

// Restores the previous mark rather than clearing it, because reading one channel's source can
// read another channel on the same thread.
class TSourceThreadScope {
public:
  explicit TSourceThreadScope(const TAudioChannel* iChannel) : fPrevious(tAudioSourceChannel) {
    tAudioSourceChannel = iChannel;
  }
  ~TSourceThreadScope() { tAudioSourceChannel = fPrevious; }
  TSourceThreadScope(const TSourceThreadScope&) = delete;
  TSourceThreadScope& operator=(const TSourceThreadScope&) = delete;

private:
  const TAudioChannel* fPrevious;
};

}  // namespace

// Unlike the scope above, this mark is not undone, which suits a thread that serves one channel.
void TAudioChannel::EnterSourceThread() const {
  tAudioSourceChannel = this;
}

int TAudioChannel::Read(float* oFrames, int iFrames) {
  // Marks the thread as allowed to wait, so a TryRead nested inside this read passes that
  // permission on through TAudioWaitScope::Active().
  TAudioWaitScope mayWait;
  std::lock_guard guard(fReadLock);
  Settle();
  return ReadOutput(oFrames, iFrames, false, true);
}

// [audio thread]
int TAudioChannel::TryRead(float* oFrames, int iFrames, bool iStopAtJump) {
  std::unique_lock guard(fReadLock, std::try_to_lock);
  if (!guard.owns_lock()) return -1;
  if (!iStopAtJump) Settle();
  return ReadOutput(oFrames, iFrames, iStopAtJump, TAudioWaitScope::Active());
}

// [audio thread]
void TAudioChannel::SettleWaitingSeek() {
  // A mixer asks before every read of every input, and seeks are rare: without one, no lock.
  if (!SettleWaits()) return;
  std::unique_lock guard(fReadLock, std::try_to_lock);
  if (guard.owns_lock()) Settle();
}

// [audio thread]
void TAudioChannel::Settle() {
  TakeRequestedSeek();
}

// [audio thread]
void TAudioChannel::TakeRequestedSeek() {
  std::int64_t frame = fRequestedPosition.load(std::memory_order_acquire);
  if (frame < 0) return;
  if (SeekSourceNow(frame)) {
    RestartReader(frame, fSourceSeeks);
    // A failed seek skips the restart, yet its request is still cleared below, so it is not
    // retried with each read. The exchange clears only the value taken: if 5000 was stored while
    // 1000 was being handled, 5000 stays.
    ResetLastStage();
  }
  // A newer request stays for the next read.
  fRequestedPosition.compare_exchange_strong(frame, -1, std::memory_order_acq_rel);
}

bool TAudioChannel::RequestSeek(std::int64_t) {
  return true;
}

// [audio thread]
void TAudioChannel::RestartReader(std::int64_t iFrame, std::uint64_t iSeeks) {
  // The seek count is taken over together with the position; otherwise the next run would look
  // like a second jump.
  fReadSeeks = iSeeks;
  fReadPosition.store(iFrame, std::memory_order_release);
  fEnded.store(false, std::memory_order_release);
  fStalled.store(false, std::memory_order_release);
  fJumps.fetch_add(1, std::memory_order_acq_rel);
}

std::int64_t TAudioChannel::Position() const {
  if (tAudioSourceChannel == this) return fSourcePosition;
  const std::int64_t requested = fRequestedPosition.load(std::memory_order_acquire);
  return requested >= 0 ? requested : fReadPosition.load(std::memory_order_acquire);
}

bool TAudioChannel::SetPosition(std::int64_t iFrame) {
  const std::int64_t length = Length();
  // The length itself is a valid target, since it is the end position. With an unknown length only
  // negative frames are refused here.
  if (iFrame < 0 || (length >= 0 && iFrame > length)) return FailAudio(aePosition);
  // A mixtime callback of this channel's source: the source moves here and now.
  if (tAudioSourceChannel == this) return SeekSourceNow(iFrame);
  // On this path true means only that the request was accepted; the seek happens later on the
  // reading side. Taking the read lock here could wait for an audio thread.
  if (HasRealtimeReaders() || TAudioCallbackScope::Active()) {
    fRequestedPosition.store(iFrame, std::memory_order_release);
    return RequestSeek(iFrame);
  }
  std::lock_guard guard(fReadLock);
  // Drops an older request, which would otherwise override this seek at the next read.
  fRequestedPosition.store(-1, std::memory_order_release);
  return SeekNow(iFrame);
}

bool TAudioChannel::SeekNow(std::int64_t iFrame) {
  if (!SeekSourceNow(iFrame)) return false;
  RestartReader(iFrame, fSourceSeeks);
  ResetLastStage();
  return true;
}

bool TAudioChannel::SeekSourceNow(std::int64_t iFrame) {
  if (!SeekSource(iFrame)) return FailAudio(aePosition);
  // fFiringFrame is -1 unless mixtime syncs are running. A sync at 48000 that seeks to 48000
  // leaves fSyncedAt at 48000 and is not run again, while a seek to 0 resets it to -1, so a sync
  // at 0 does fire.
  fSourcePosition = iFrame;
  // A mixtime sync that moves to its own frame must not fire itself again there.
  fSyncedAt = iFrame == fFiringFrame ? iFrame : -1;
  fSourceEnded = false;
  ++fSourceSeeks;
  return true;
}

// Returns one contiguous run, cut short before the next mixtime sync so that the sync runs before
// its frame is read. The result tells a jump, a stall, an end and delivered frames apart.
TAudioRun TAudioChannel::ProduceRun(float* oFrames, int iFrames, std::int64_t iExpected,
                                    std::uint64_t iExpectedSeeks, bool iStopAtJump) {
  TSourceThreadScope scope(this);
  // Turns without a frame: syncs that keep moving the source without reading must not spin.
  for (int idleTurns = 0; idleTurns < kMaxIdleTurns; ++idleTurns) {
    if (iStopAtJump && (fSourcePosition != iExpected || fSourceSeeks != iExpectedSeeks))
      return {.Start = fSourcePosition, .Seeks = fSourceSeeks, .Jump = true};
    if (fSourcePosition != fSyncedAt) {
      fSyncedAt = fSourcePosition;
      // The seek count is compared, not the position, because a callback may seek to the frame it
      // is already on. After a seek the turn starts over, so the jump check and the syncs see the
      // new place.
      const std::uint64_t seeks = fSourceSeeks;
      FireSourceSyncs(astPos, fSourcePosition);
      if (fSourceSeeks != seeks) continue;
    }
    std::int64_t want = iFrames;
    // The search starts one frame on, as syncs at the current frame have just run, which also
    // keeps want above 0. At position 1000 with a sync at 1300, a request for 512 frames reads
    // 300.
    const std::int64_t nextSync = fSyncs.NextPosition(fSourcePosition + 1, assMixtime);
    if (nextSync != TAudioSyncList::kNone) want = std::min(want, nextSync - fSourcePosition);
    // After its end a source that grew since is read on; its end syncs fire again at its new end.
    const int got = !fSourceEnded || SourceMayGrow() ? ReadSource(oFrames, static_cast<int>(want)) : 0;
    if (got > 0) {
      fSourceEnded = false;
      const TAudioRun run{.Frames = got, .Start = fSourcePosition, .Seeks = fSourceSeeks};
      fSourcePosition += got;
      return run;
    }
    if (!fSourceEnded && !SourceEnded()) return {.Start = fSourcePosition, .Seeks = fSourceSeeks};  // a stall
    if (!fSourceEnded) {
      // Set before the end syncs fire so that they run once per end; a seek from one of them
      // clears it again.
      fSourceEnded = true;
      const std::uint64_t seeks = fSourceSeeks;
      FireSourceSyncs(astEnd, fSourcePosition);
      if (fSourceSeeks != seeks) continue;  // a mixtime end sync looped the channel
    }
    break;
  }
  // Also reached when kMaxIdleTurns turns passed without a frame, which the reader then sees as an
  // end.
  return {.Start = fSourcePosition, .Seeks = fSourceSeeks, .Ended = true};
}

// Due syncs are copied to a local array before the first callback runs. The range is half-open, so
// iFrame to iFrame + 1 covers exactly one frame.
void TAudioChannel::FireSourceSyncs(std::uint32_t iKind, std::int64_t iFrame) {
  TAudioDueSync due[TAudioSyncList::kMaxDue];
  const int count = fSyncs.CollectDue(iKind, iFrame, iFrame + 1, assMixtime, due);
  if (count == 0) return;
  fFiringFrame = iFrame;
  TAudioCallbackScope scope;
  for (int i = 0; i < count; ++i) due[i].Proc(due[i].Handle, fHandle, 0, due[i].User);
  fFiringFrame = -1;
}

// [audio thread]
void TAudioChannel::FireReaderSyncs(std::uint32_t iKind, std::int64_t iFirst, std::int64_t iEnd,
                                    std::uint32_t iData) {
  TAudioDueSync due[TAudioSyncList::kMaxDue];
  // Mixtime position and end syncs ran in the source layer; slide syncs all run here.
  const int count = fSyncs.CollectDue(iKind, iFirst, iEnd, iKind == astSlide ? assAll : assQueued, due);
  for (int i = 0; i < count; ++i) {
    if (due[i].Mixtime) {
      // Only slide syncs get here as mixtime ones; the scope makes a SetPosition from the callback
      // a request instead of a seek in the middle of this read.
      TAudioCallbackScope scope;
      due[i].Proc(due[i].Handle, fHandle, iData, due[i].User);
    } else {
      TAudioSyncPump::Instance().Post({due[i].Proc, due[i].Handle, fHandle, iData, due[i].User});
    }
  }
}

void TAudioChannel::PostSyncs(std::uint32_t iKind, std::uint32_t iData) noexcept {
  TAudioDueSync due[TAudioSyncList::kMaxDue];
  const int count = fSyncs.CollectDue(iKind, 0, 0, assAll, due);
  for (int i = 0; i < count; ++i)
    TAudioSyncPump::Instance().Post({due[i].Proc, due[i].Handle, fHandle, iData, due[i].User});
}

// The last two arguments go unused because the source is read on the calling thread.
TAudioRun TAudioChannel::NextRun(float* oFrames, int iFrames, bool iStopAtJump, bool, bool) {
  return ProduceRun(oFrames, iFrames, ReaderPosition(), fReadSeeks, iStopAtJump);
}

// [audio thread]
int TAudioChannel::ReadRuns(float* oFrames, int iFrames, bool iStopAtJump, bool iWait) {
  const int channels = ChannelCount();
  int done = 0;
  while (done < iFrames) {
    if (!iStopAtJump) Settle();  // a seek from a callback of this read
    // Ends the block where the volume slide ends, so its sync falls on a block edge: with 100
    // frames of slide left, a request for 512 is capped at 100 first.
    const auto want = static_cast<int>(std::min<std::int64_t>(iFrames - done, fVolume.FramesToEnd()));
    float* block = oFrames + static_cast<std::size_t>(done) * channels;
    const std::int64_t expected = ReaderPosition();
    // The first run may follow a jump, since nothing precedes it in this read; only later runs
    // stop there.
    const TAudioRun run = NextRun(block, want, iStopAtJump && done > 0, !iStopAtJump, iWait);
    if (run.Jump) {
      // Stopped before the next run: the position is where that run starts.
      fReadSeeks = run.Seeks;
      fReadPosition.store(run.Start, std::memory_order_release);
      fJumps.fetch_add(1, std::memory_order_acq_rel);
      break;
    }
    if (run.Frames == 0) {
      fStalled.store(!run.Ended, std::memory_order_release);
      // The exchange posts the end syncs once per end. New frames or a restart clear fEnded and so
      // arm them again.
      if (run.Ended && !fEnded.exchange(true, std::memory_order_acq_rel)) FireReaderSyncs(astEnd, 0, 0, 0);
      if (!run.Ended && !iWait) fStalls.fetch_add(1, std::memory_order_relaxed);
      break;
    }
    fStalled.store(false, std::memory_order_release);
    fEnded.store(false, std::memory_order_release);
    // A loop back to the expected frame leaves the position equal, so the seek count is checked as
    // well.
    if (run.Start != expected || run.Seeks != fReadSeeks) {
      fReadSeeks = run.Seeks;
      fJumps.fetch_add(1, std::memory_order_acq_rel);
    }
    FireReaderSyncs(astPos, run.Start, run.Start + run.Frames, 0);
    // Effects get the run's start frame, so they can follow the channel's position. Volume comes
    // after them, so they work on the level before the volume attribute.
    fChain.Process(block, run.Frames, channels, run.Start, Rate());
    const bool slideEnded = fVolume.Apply(block, run.Frames, channels);
    fReadPosition.store(run.Start + run.Frames, std::memory_order_release);
    done += run.Frames;
    // Fired after the position is stored, so a mixtime slide callback that asks for Position()
    // gets the frame where the slide ended, unless a seek is waiting.
    if (slideEnded) FireReaderSyncs(astSlide, 0, 0, aaVolume);
  }
  return done;
}

bool TAudioChannel::SetAttribute(TAudioAttribute iAttribute, float iValue) {
  if (iAttribute != aaVolume) return FailAudio(aeIllType);
  // Negative factors become 0, which is silence and not an inverted signal.
  fVolume.Set(std::max(0.0f, iValue));
  return true;
}

bool TAudioChannel::GetAttribute(TAudioAttribute iAttribute, float& oValue) {
  if (iAttribute != aaVolume) return FailAudio(aeIllType);
  oValue = fVolume.Get();
  return true;
}

bool TAudioChannel::GetTags(TAudioTagKind, QByteArray&) { return FailAudio(aeNotAvail); }
