/*
 * Mixes one source into a mixer's block, in segments that each have a straight-line gain. Apply
 * takes over the requests whose sequence numbers are new and sets the reader, without which
 * MixInto gives nothing. MixInto then repeats one cycle: fire the syncs reached, cut the segment
 * at the nearest event, read, add, advance. Sync procedures run inside that cycle and may stop the
 * input, so fStopped is looked at before each read. Publish copies the outcome into atomics for
 * the control side.
 */
#include "platform/audio/mixer/TMixerInput.h"

#include "platform/audio/mixer/IMixSource.h"
#include "platform/audio/mixer/TMixKernel.h"

#include <algorithm>
#include <limits>

namespace {
// The largest value, so that a std::min with it leaves a segment's length as it is.
constexpr std::int64_t kNoMixerEvent = std::numeric_limits<std::int64_t>::max();
// Reads in a row that give nothing, without an end or a stall (jumps): a source that keeps jumping
// without delivering must not spin.
constexpr int kMixerMaxIdleTurns = 8;
}  // namespace

void TMixSyncContext::StopInput() {
  if (fInput) fInput->Stop();
}

// The history asks fSource for its channel count, so fSource must stay declared before fHistory in
// the class.
TMixerInput::TMixerInput(std::shared_ptr<IMixSource> iSource, int, bool iBuffered)
    : fSource(std::move(iSource)),
      fHistory(iBuffered ? std::make_unique<TMixHistory>(fSource->Channels()) : nullptr) {}

// [audio thread]
void TMixerInput::Apply(const TMixerInputSettings& iSettings) {
  // An unchanged number means the request was already taken from an earlier snapshot; taking it
  // again would restart the history and revive an ended input in each block.
  if (iSettings.Position.Seq != fAppliedPositionSeq.load(std::memory_order_relaxed)) {
    fReader = iSettings.Reader.get();
    fChecked = false;
    // A new position plays on, also after an end or a stop.
    fEnded = false;
    fStopped = false;
    if (fHistory) fHistory->Restart(iSettings.Position.Value);
    fAppliedPositionSeq.store(iSettings.Position.Seq, std::memory_order_release);
  }
  if (iSettings.EnvelopePosition.Seq != fAppliedEnvelopeSeq.load(std::memory_order_relaxed)) {
    fEnvelope = iSettings.EnvelopePosition.Value;
    fAppliedEnvelopeSeq.store(iSettings.EnvelopePosition.Seq, std::memory_order_release);
  }
  // A new trigger arms the wait again, even if an earlier one has already fired.
  if (iSettings.TriggerSeq != fTriggerSeq) {
    fTriggerSeq = iSettings.TriggerSeq;
    fTriggeredAt = -1;
  }
  if (iSettings.Volume.Seq != fVolumeSeq) {
    fVolumeSeq = iSettings.Volume.Seq;
    // Starts from the volume reached so far, so a slide that replaces another makes no jump: 1 to
    // 0 over 1000 frames, replaced after 500, goes on from 0.5.
    fSlideFrom = fVolume;
    fSlideTarget = iSettings.Volume.Target;
    fSlideTotal = iSettings.Volume.Frames;
    fSlideDone = 0;
    // Without frames there is nothing to slide: the volume is set here, MixInto never sees a
    // slide, and no mskSlide sync fires.
    if (fSlideTotal <= 0) fVolume = fSlideTarget;
  }
  Publish();
}

std::int64_t TMixerInput::ControlPosition() const {
  return fSource->ControlPosition() - fPublishedLag.load(std::memory_order_acquire);
}

// [audio thread]
void TMixerInput::CheckPosition(const TMixerInputSettings& iSettings, std::int64_t iPosition,
                                std::uint64_t iJumps, std::int64_t iMixerFrame) {
  // Syncs that the source passed since the last look fire now, on the first mixer frame at or past
  // them; after a jump only those on the frame where the new run starts.
  const bool newRun = !fChecked || iJumps != fCheckedJumps;
  // Syncs in the range after < Position <= iPosition fire. Last looked at 1000 and now at 1010,
  // those at 1005 and 1010 fire but not the one at 1000; in a new run at 1010 only the one at 1010
  // does.
  const std::int64_t after = newRun ? iPosition - 1 : fCheckedAt;
  fChecked = true;
  fCheckedAt = iPosition;
  fCheckedJumps = iJumps;
  if (iPosition <= after) return;
  TMixSyncContext context(this, iMixerFrame, fChunk);
  for (const auto& sync : iSettings.Syncs) {
    if (sync->Kind != mskPosition || !sync->Proc || sync->Position <= after || sync->Position > iPosition)
      continue;
    // The flag is set before the procedure runs and lives in the shared sync, so a newer snapshot
    // that holds the same sync does not fire it again.
    if (sync->OneTime && sync->Fired.exchange(true, std::memory_order_acq_rel)) continue;
    sync->Proc(sync->Id, context, sync->User);
  }
}

std::int64_t TMixerInput::FramesToNextSync(const TMixerInputSettings& iSettings,
                                           std::int64_t iPosition) const {
  std::int64_t next = kNoMixerEvent;
  for (const auto& sync : iSettings.Syncs)
    if (sync->Kind == mskPosition && sync->Position > iPosition && sync->Position < next)
      next = sync->Position;
  // FramesTo turns the source position into a count of frames to read; at least 1, since a segment
  // of 0 frames would make no progress.
  return next == kNoMixerEvent ? kNoMixerEvent : std::max<std::int64_t>(1, fReader->FramesTo(next));
}

void TMixerInput::FireSyncs(const TMixerInputSettings& iSettings, TMixSyncKind iKind,
                            std::int64_t iMixerFrame) {
  TMixSyncContext context(this, iMixerFrame, fChunk);
  for (const auto& sync : iSettings.Syncs) {
    if (sync->Kind != iKind || !sync->Proc) continue;
    if (sync->OneTime && sync->Fired.exchange(true, std::memory_order_acq_rel)) continue;
    sync->Proc(sync->Id, context, sync->User);
  }
}

void TMixerInput::End(const TMixerInputSettings& iSettings, std::int64_t iMixerFrame) {
  // Makes IsActive false, so later blocks skip the input until Apply takes a new position.
  fEnded = true;
  FireSyncs(iSettings, mskEnd, iMixerFrame);
}

// [audio thread]
void TMixerInput::Trigger(std::int64_t iMixerFrame, std::uint64_t iChunk) {
  // Only the first firing counts; later ones leave the start frame as it is.
  if (fTriggerSeq == 0 || fTriggeredAt >= 0) return;
  fTriggeredAt = iMixerFrame;
  // An equal chunk number means MixInto already ran for this input in this chunk and found it
  // waiting.
  if (iChunk == fChunk) fLateStart = true;
}

void TMixerInput::Publish() {
  // With the source at 4800 and a resampling reader at 4736 the lag is 64; a source read directly
  // has none.
  if (fReader)
    fPublishedLag.store(fReader == fSource.get() ? 0 : fSource->Position() - fReader->Position(),
                        std::memory_order_release);
  fPublishedEnvelope.store(fEnvelope, std::memory_order_release);
  fPublishedVolume.store(fVolume, std::memory_order_release);
  fPublishedEnded.store(fEnded || fStopped, std::memory_order_release);
}

// [audio thread]
int TMixerInput::MixInto(const TMixerInputSettings& iSettings, std::int64_t iFirst, float* ioOut,
                         int iOutChannels, int iFrames, const TMixScratch& iScratch) {
  // Stored before the early returns, because Trigger compares it to learn whether a waiting input
  // has had its turn.
  fChunk = iScratch.Chunk;
  if (!IsActive(iSettings) || !fReader) return -1;
  std::int64_t start = iSettings.StartFrame;
  if (fTriggerSeq != 0) {
    // Waiting for a trigger that may never come counts as paused.
    if (fTriggeredAt < 0) return -1;
    start = std::max(start, fTriggeredAt);
  }
  int frame = 0;
  if (iFirst < start) {
    // Not -1: an input that waits for a known frame counts as playing through the block.
    if (start - iFirst >= iFrames) return iFrames;  // still waiting for its start
    // With iFirst 2048 and start 2100, mixing begins at frame 52 of the block.
    frame = static_cast<int>(start - iFirst);
  }
  const int channels = fReader->Channels();
  const TVolumeEnvelope* envelope = iSettings.Envelope.get();
  for (int idleTurns = 0; frame < iFrames && idleTurns < kMixerMaxIdleTurns;) {
    fReader->PrepareRead();
    const std::int64_t position = fReader->Position();
    CheckPosition(iSettings, position, fReader->Jumps(), iFirst + frame);
    // A position sync may just have stopped the input; leaving before the read keeps the frame it
    // fired on silent.
    if (fStopped) break;
    std::int64_t segment = iFrames - frame;
    if (iSettings.Length >= 0) {
      if (fMixed >= iSettings.Length) {
        End(iSettings, iFirst + frame);
        break;
      }
      segment = std::min(segment, iSettings.Length - fMixed);
    }
    segment = std::min(segment, FramesToNextSync(iSettings, position));
    float envGain = 1.0f, envSlope = 0.0f;
    if (envelope && !envelope->IsEmpty()) {
      envelope->GainAt(fEnvelope, envGain, envSlope);
      const std::int64_t node = envelope->NextNodeAfter(fEnvelope);
      if (node >= 0) segment = std::min(segment, node - fEnvelope);
    }
    const bool sliding = fSlideDone < fSlideTotal;
    // Ending the segment with the slide lets fSlideDone meet fSlideTotal exactly, which the test
    // for the slide's end relies on.
    if (sliding) segment = std::min(segment, fSlideTotal - fSlideDone);

    const int wanted = static_cast<int>(segment);
    // iScratch.Frames has room for kMixChunkFrames frames, so iFrames must not exceed that.
    const int got = fReader->Read(iScratch.Frames, wanted);
    if (got > 0) {
      idleTurns = 0;
      float* out = ioOut + static_cast<std::ptrdiff_t>(frame) * iOutChannels;
      const float* matrix =
          iSettings.Matrix && !iSettings.IdentityMatrix ? iSettings.Matrix->data() : nullptr;
      if (!sliding && envSlope == 0.0f && !matrix) {
        TMixKernel::AddDirect(iScratch.Frames, channels, out, iOutChannels, got, fVolume * envGain);
      } else {
        // Both gains are straight lines over the segment: volume a + b t, envelope c + d t.
        const float a = sliding ? static_cast<float>(fSlideFrom + double(fSlideTarget - fSlideFrom) *
                                                                     double(fSlideDone) / double(fSlideTotal))
                                : fVolume;
        // Halfway through a slide from 1 to 0 over 1000 frames, a is 0.5 and b is -0.001 per
        // frame.
        const float b = sliding ? static_cast<float>(double(fSlideTarget - fSlideFrom) / double(fSlideTotal)) : 0.0f;
        TMixKernel::FillGains(iScratch.Gains, got, a, b, envGain, envSlope);
        if (matrix)
          TMixKernel::AddMatrix(iScratch.Frames, channels, out, iOutChannels, got, matrix, iScratch.Gains);
        else
          TMixKernel::AddDirectRamp(iScratch.Frames, channels, out, iOutChannels, got, iScratch.Gains);
      }
      if (fHistory) fHistory->Record(iFirst + frame, got, position, fReader->Position(), iScratch.Frames);
      fMixed += got;
      fEnvelope += got;
      frame += got;
      if (sliding) {
        fSlideDone += got;
        // Worked out anew from the slide's ends rather than added up, so rounding errors do not
        // grow with the number of segments.
        fVolume = static_cast<float>(fSlideFrom + double(fSlideTarget - fSlideFrom) * double(fSlideDone) /
                                                      double(fSlideTotal));
        if (fSlideDone == fSlideTotal) {
          fVolume = fSlideTarget;
          // frame has already moved on, so the sync gets the first frame after the slide.
          FireSyncs(iSettings, mskSlide, iFirst + frame);
        }
      }
    } else {
      ++idleTurns;
    }
    // A short read has three causes: the source ended, it stalled, or it jumped; only the last
    // goes round again.
    if (got < wanted) {
      if (fReader->Ended()) {
        End(iSettings, iFirst + frame);
        break;
      }
      if (fReader->Stalled()) break;  // the rest of the block stays silent for this input
      // A jump: the next segment starts the new run.
    }
  }
  // A length that ends exactly on the block's last frame ends the input now, not on the next block.
  if (!fEnded && iSettings.Length >= 0 && fMixed >= iSettings.Length) End(iSettings, iFirst + frame);
  Publish();
  // An input that ended or stopped reports where its sound broke off; one that stalled still
  // reports the whole block.
  return (fEnded || fStopped) ? frame : iFrames;
}
