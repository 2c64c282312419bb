#include "platform/audio/TAudioChannel.h"

#include "platform/audio/TAudioLastError.h"
#include "platform/audio/TAudioSyncPump.h"

#include <algorithm>

int TAudioChannel::Read(float* oFrames, int iFrames) {
  std::lock_guard guard(fDecodeLock);
  return ReadOutput(oFrames, iFrames);
}

// [audio thread]
int TAudioChannel::TryRead(float* oFrames, int iFrames) {
  std::unique_lock guard(fDecodeLock, std::try_to_lock);
  if (!guard.owns_lock()) return -1;
  return ReadOutput(oFrames, iFrames);
}

// [audio thread]
int TAudioChannel::ReadLocked(float* oFrames, int iFrames) {
  const int channels = ChannelCount();
  int done = 0;
  int idleTurns = 0; // turns without a frame: a sync that keeps seeking to the end must not spin
  while (done < iFrames && idleTurns < kMaxIdleTurns) {
    if (fPosition != fSyncedAt) {
      fSyncedAt = fPosition;
      const std::uint64_t seeks = fSeeks;
      FireSyncs(astPos, fPosition, 0);
      if (fSeeks != seeks) continue;
    }
    std::int64_t want = iFrames - done;
    const std::int64_t nextSync = fSyncs.NextPosition(fPosition + 1);
    if (nextSync != TAudioSyncList::kNone) want = std::min(want, nextSync - fPosition);
    want = std::min(want, fVolume.FramesToEnd());

    float* block = oFrames + static_cast<std::size_t>(done) * channels;
    const bool ended = fEnded.load(std::memory_order_relaxed);
    const int got = ended ? 0 : ReadSource(block, static_cast<int>(want));
    const bool stalled = got < want && !ended && !SourceEnded();
    fStalled.store(stalled, std::memory_order_release);
    if (got <= 0) {
      if (stalled) break;
      ++idleTurns;
      if (!ended) {
        fEnded.store(true, std::memory_order_release);
        const std::uint64_t seeks = fSeeks;
        FireSyncs(astEnd, fPosition, 0);
        if (fSeeks != seeks) continue; // a mixtime end sync looped the channel
      }
      break;
    }
    fChain.Process(block, got, channels, fPosition, Rate());
    const bool slideEnded = fVolume.Apply(block, got, channels);
    fPosition += got;
    done += got;
    idleTurns = 0;
    if (slideEnded) FireSyncs(astSlide, fPosition, aaVolume);
    if (stalled) break;
  }
  return done;
}

// [audio thread]
void TAudioChannel::FireSyncs(std::uint32_t iKind, std::int64_t iFrame, std::uint32_t iData) {
  TAudioSync due[TAudioSyncList::kMaxDue];
  const int count = fSyncs.CollectDue(iKind, iFrame, due);
  fFiringFrame = iFrame;
  for (int i = 0; i < count; ++i) {
    if (due[i].IsMixtime())
      due[i].Proc(due[i].Handle, fHandle, iData, due[i].User);
    else
      TAudioSyncPump::Instance().Post({due[i].Proc, due[i].Handle, fHandle, iData, due[i].User});
  }
  fFiringFrame = -1;
}

std::int64_t TAudioChannel::Position() {
  std::lock_guard guard(fDecodeLock);
  return fPosition;
}

bool TAudioChannel::SetPosition(std::int64_t iFrame) {
  std::lock_guard guard(fDecodeLock);
  const std::int64_t length = Length();
  if (iFrame < 0 || (length >= 0 && iFrame > length) || !SeekSource(iFrame)) return FailAudio(aePosition);
  fPosition = iFrame;
  // A mixtime sync that moves to its own frame must not fire itself again there.
  fSyncedAt = iFrame == fFiringFrame ? iFrame : -1;
  fEnded.store(false, std::memory_order_release);
  ++fSeeks;
  return true;
}

bool TAudioChannel::SetAttribute(TAudioAttribute iAttribute, float iValue) {
  if (iAttribute != aaVolume) return FailAudio(aeIllType);
  fVolume.Set(std::max(0.0f, iValue));
  return true;
}

bool TAudioChannel::GetAttribute(TAudioAttribute iAttribute, float& oValue) {
  if (iAttribute != aaVolume) return FailAudio(aeIllType);
  oValue = fVolume.Get();
  return true;
}

bool TAudioChannel::GetTags(TAudioTagKind, QByteArray&) { return FailAudio(aeNotAvail); }
