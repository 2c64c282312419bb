#include "platform/audio/mixer/TMixerInput.h"

#include "platform/audio/mixer/IMixSource.h"
#include "platform/audio/mixer/TMixKernel.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t kNoMixerEvent = std::numeric_limits<std::int64_t>::max();

// The number of mixer frames after which a source at iSourceRate has advanced iSourceFrames.
std::int64_t MixerFramesFor(std::int64_t iSourceFrames, int iSourceRate, int iMixerRate) {
  if (iSourceRate == iMixerRate) return iSourceFrames;
  const __int128 scaled = static_cast<__int128>(iSourceFrames) * iMixerRate;
  return static_cast<std::int64_t>((scaled + iSourceRate - 1) / iSourceRate);
}

}  // namespace

void TMixSyncContext::StopInput() {
  if (fInput) fInput->Stop();
}

TMixerInput::TMixerInput(std::shared_ptr<IMixSource> iSource, int iMixerRate, bool iBuffered)
    : fSource(std::move(iSource)),
      fSourceRate(fSource->SampleRate()),
      fMixerRate(iMixerRate),
      fChannels(fSource->Channels()),
      fHistory(iBuffered ? std::make_unique<TMixHistory>(fChannels) : nullptr) {}

// [audio thread]
void TMixerInput::Apply(const TMixerInputSettings& iSettings) {
  if (iSettings.Position.Seq != fAppliedPositionSeq.load(std::memory_order_relaxed)) {
    fBase = iSettings.Position.Value;
    fSinceBase = 0;
    fSyncedAt = -1;
    fReader = iSettings.Reader.get();
    fEnded = false;
    if (fHistory) fHistory->Restart(fBase);
    fAppliedPositionSeq.store(iSettings.Position.Seq, std::memory_order_release);
  }
  if (iSettings.EnvelopePosition.Seq != fAppliedEnvelopeSeq.load(std::memory_order_relaxed)) {
    fEnvelope = iSettings.EnvelopePosition.Value;
    fAppliedEnvelopeSeq.store(iSettings.EnvelopePosition.Seq, std::memory_order_release);
  }
  if (iSettings.Volume.Seq != fVolumeSeq) {
    fVolumeSeq = iSettings.Volume.Seq;
    fSlideFrom = fVolume;
    fSlideTarget = iSettings.Volume.Target;
    fSlideTotal = iSettings.Volume.Frames;
    fSlideDone = 0;
    if (fSlideTotal <= 0) fVolume = fSlideTarget;
  }
  Publish();
}

std::int64_t TMixerInput::SourcePosition() const {
  if (fSourceRate == fMixerRate) return fBase + fSinceBase;
  return fBase + static_cast<std::int64_t>(static_cast<__int128>(fSinceBase) * fSourceRate / fMixerRate);
}

std::int64_t TMixerInput::FramesToNextSync(const TMixerInputSettings& iSettings) const {
  std::int64_t next = kNoMixerEvent;
  for (const auto& sync : iSettings.Syncs) {
    if (sync->Kind != mskPosition || sync->Position < fBase) continue;
    const std::int64_t at = MixerFramesFor(sync->Position - fBase, fSourceRate, fMixerRate);
    if (at > fSinceBase) next = std::min(next, at - fSinceBase);
  }
  return next;
}

void TMixerInput::FireSyncs(const TMixerInputSettings& iSettings, TMixSyncKind iKind, bool iAtPosition,
                            std::int64_t iMixerFrame) {
  TMixSyncContext context(this, iMixerFrame);
  for (const auto& sync : iSettings.Syncs) {
    if (sync->Kind != iKind || !sync->Proc) continue;
    if (iAtPosition && (sync->Position < fBase ||
                        MixerFramesFor(sync->Position - fBase, fSourceRate, fMixerRate) != fSinceBase))
      continue;
    if (sync->OneTime && sync->Fired.exchange(true, std::memory_order_acq_rel)) continue;
    sync->Proc(sync->Id, context, sync->User);
  }
}

void TMixerInput::End(const TMixerInputSettings& iSettings, std::int64_t iMixerFrame) {
  fEnded = true;
  FireSyncs(iSettings, mskEnd, false, iMixerFrame);
}

void TMixerInput::Publish() {
  fPublishedPosition.store(SourcePosition(), std::memory_order_release);
  fPublishedEnvelope.store(fEnvelope, std::memory_order_release);
  fPublishedVolume.store(fVolume, std::memory_order_release);
  fPublishedEnded.store(fEnded || fStopped, std::memory_order_release);
}

// [audio thread]
int TMixerInput::MixInto(const TMixerInputSettings& iSettings, std::int64_t iFirst, float* ioOut,
                         int iOutChannels, int iFrames, const TMixScratch& iScratch) {
  if (!IsActive(iSettings) || !fReader) return -1;
  int frame = 0;
  if (iFirst < iSettings.StartFrame) {
    if (iSettings.StartFrame - iFirst >= iFrames) return iFrames;  // still waiting for its start
    frame = static_cast<int>(iSettings.StartFrame - iFirst);
  }
  const TVolumeEnvelope* envelope = iSettings.Envelope.get();
  while (frame < iFrames) {
    if (fSyncedAt != fSinceBase) {
      fSyncedAt = fSinceBase;
      FireSyncs(iSettings, mskPosition, true, iFirst + frame);
    }
    if (fStopped) break;
    std::int64_t segment = iFrames - frame;
    if (iSettings.Length >= 0) {
      if (fMixed >= iSettings.Length) {
        End(iSettings, iFirst + frame);
        break;
      }
      segment = std::min(segment, iSettings.Length - fMixed);
    }
    segment = std::min(segment, FramesToNextSync(iSettings));
    float envGain = 1.0f, envSlope = 0.0f;
    if (envelope && !envelope->IsEmpty()) {
      envelope->GainAt(fEnvelope, envGain, envSlope);
      const std::int64_t node = envelope->NextNodeAfter(fEnvelope);
      if (node >= 0) segment = std::min(segment, node - fEnvelope);
    }
    const bool sliding = fSlideDone < fSlideTotal;
    if (sliding) segment = std::min(segment, fSlideTotal - fSlideDone);

    const int wanted = static_cast<int>(segment);
    const int got = fReader->Read(iScratch.Frames, wanted);
    if (got > 0) {
      float* out = ioOut + static_cast<std::ptrdiff_t>(frame) * iOutChannels;
      const float* matrix = iSettings.Matrix ? iSettings.Matrix->data() : nullptr;
      if (!sliding && envSlope == 0.0f && !matrix) {
        TMixKernel::AddDirect(iScratch.Frames, fChannels, out, iOutChannels, got, fVolume * envGain);
      } else {
        // Both gains are straight lines over the segment: volume a + b t, envelope c + d t.
        const float a = sliding ? static_cast<float>(fSlideFrom + double(fSlideTarget - fSlideFrom) *
                                                                     double(fSlideDone) / double(fSlideTotal))
                                : fVolume;
        const float b = sliding ? static_cast<float>(double(fSlideTarget - fSlideFrom) / double(fSlideTotal)) : 0.0f;
        TMixKernel::FillGains(iScratch.Gains, got, a, b, envGain, envSlope);
        if (matrix)
          TMixKernel::AddMatrix(iScratch.Frames, fChannels, out, iOutChannels, got, matrix, iScratch.Gains);
        else
          TMixKernel::AddDirectRamp(iScratch.Frames, fChannels, out, iOutChannels, got, iScratch.Gains);
      }
      const std::int64_t sourceBefore = fHistory ? SourcePosition() : 0;
      fMixed += got;
      fSinceBase += got;
      if (fHistory) fHistory->Record(iFirst + frame, got, sourceBefore, SourcePosition(), iScratch.Frames);
      fEnvelope += got;
      frame += got;
      if (sliding) {
        fSlideDone += got;
        fVolume = static_cast<float>(fSlideFrom + double(fSlideTarget - fSlideFrom) * double(fSlideDone) /
                                                      double(fSlideTotal));
        if (fSlideDone == fSlideTotal) {
          fVolume = fSlideTarget;
          FireSyncs(iSettings, mskSlide, false, iFirst + frame);
        }
      }
    }
    if (got < wanted) {
      if (fReader->Ended()) End(iSettings, iFirst + frame);
      break;  // ended, or a stall: the rest of the block stays silent for this input
    }
  }
  // A length that ends exactly on the block's last frame ends the input now, not on the next block.
  if (!fEnded && iSettings.Length >= 0 && fMixed >= iSettings.Length) End(iSettings, iFirst + frame);
  Publish();
  return (fEnded || fStopped) ? frame : iFrames;
}
