#pragma once

#include "platform/audio/mixer/TMixHistory.h"
#include "platform/audio/mixer/TMixerInputSettings.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

class IMixSource;

// What a mixer lends each input while it mixes a chunk: scratch memory and the chunk's number.
// [audio thread]
struct TMixScratch {
  float* Frames;  // kMixChunkFrames frames of up to kMaxMixChannels channels
  float* Gains;   // kMixChunkFrames gains
  std::uint64_t Chunk;  // counted by the mixer from 1
};

inline constexpr int kMixChunkFrames = 1024;
inline constexpr int kMaxMixChannels = 32;

// One source plugged into a mixer. The control side reads its published state; all other fields
// belong to the render thread, which changes them only through the requests of the settings.
//
// The input's position is always its source's position (IMixSource::Position): a source seeked
// before it was plugged in, looped by a mixtime sync or stretched by a tempo stage reports where
// it really is, and position syncs wait for the source to get there. Mixing splits the block at
// every event frame of the input (start, end of its length, a sync position, an envelope node, the
// end of a volume slide, a jump of the source), so that each segment has a straight-line gain and
// every event happens on its exact frame.
class TMixerInput {
public:
  // iBuffered keeps a history of what was mixed (positions and levels of what is heard).
  TMixerInput(std::shared_ptr<IMixSource> iSource, int iMixerRate, bool iBuffered);

  IMixSource& Source() const { return *fSource; }
  const std::shared_ptr<IMixSource>& SourceRef() const { return fSource; }

  // [audio thread] Applies the requests of iSettings that are new.
  void Apply(const TMixerInputSettings& iSettings);
  // [audio thread] Adds this input's part of iFrames mixer frames starting at mixer frame iFirst.
  // Returns the number of frames of the block up to the input's last sound, or -1 when the input
  // does not play (paused, ended, stopped).
  int MixInto(const TMixerInputSettings& iSettings, std::int64_t iFirst, float* ioOut, int iOutChannels,
              int iFrames, const TMixScratch& iScratch);
  // [audio thread] Stops the input at once (from a sync procedure).
  void Stop() { fStopped = true; }
  // [audio thread] The trigger the input waits for fired on iMixerFrame of chunk iChunk (from the
  // leader's sync). When the input's turn in that chunk has passed, TakeLateStart says so once,
  // and the mixer mixes it again from that frame.
  void Trigger(std::int64_t iMixerFrame, std::uint64_t iChunk);
  bool TakeLateStart() { return std::exchange(fLateStart, false); }
  bool IsActive(const TMixerInputSettings& iSettings) const {
    return !iSettings.Paused && !fEnded && !fStopped;
  }

  // Published for the control side.
  // The source's position as the control side sees it, less what a resampler holds back.
  std::int64_t ControlPosition() const;
  std::int64_t PublishedEnvelopePosition() const { return fPublishedEnvelope.load(std::memory_order_acquire); }
  float PublishedVolume() const { return fPublishedVolume.load(std::memory_order_acquire); }
  bool PublishedEnded() const { return fPublishedEnded.load(std::memory_order_acquire); }
  std::uint64_t AppliedPositionSeq() const { return fAppliedPositionSeq.load(std::memory_order_acquire); }
  std::uint64_t AppliedEnvelopeSeq() const { return fAppliedEnvelopeSeq.load(std::memory_order_acquire); }
  // Null unless buffered.
  const TMixHistory* History() const { return fHistory.get(); }

private:
  // Fires the position syncs the source reached at iPosition (a new run: only those at iPosition).
  void CheckPosition(const TMixerInputSettings& iSettings, std::int64_t iPosition, std::uint64_t iJumps,
                     std::int64_t iMixerFrame);
  std::int64_t FramesToNextSync(const TMixerInputSettings& iSettings, std::int64_t iPosition) const;
  void FireSyncs(const TMixerInputSettings& iSettings, TMixSyncKind iKind, std::int64_t iMixerFrame);
  void End(const TMixerInputSettings& iSettings, std::int64_t iMixerFrame);
  void Publish();

  std::shared_ptr<IMixSource> fSource;
  const std::unique_ptr<TMixHistory> fHistory;

  // Render state.
  IMixSource* fReader = nullptr;
  std::uint64_t fVolumeSeq = 0;
  bool fChecked = false;        // the position syncs of the current run have been looked at
  std::int64_t fCheckedAt = 0;  // the source position they were looked at last
  std::uint64_t fCheckedJumps = 0;
  std::int64_t fMixed = 0;  // mixer frames played since the start, for the length
  std::int64_t fEnvelope = 0;
  float fVolume = 1.0f;
  float fSlideFrom = 1.0f;
  float fSlideTarget = 1.0f;
  std::int64_t fSlideTotal = 0;
  std::int64_t fSlideDone = 0;
  bool fEnded = false;
  bool fStopped = false;
  std::uint64_t fTriggerSeq = 0;
  std::int64_t fTriggeredAt = -1;  // the frame where the trigger fired, -1 while it waits
  std::uint64_t fChunk = 0;        // the chunk mixed last
  bool fLateStart = false;

  std::atomic<std::int64_t> fPublishedLag{0};  // source frames a resampler holds back
  std::atomic<std::int64_t> fPublishedEnvelope{0};
  std::atomic<float> fPublishedVolume{1.0f};
  std::atomic<bool> fPublishedEnded{false};
  std::atomic<std::uint64_t> fAppliedPositionSeq{0};
  std::atomic<std::uint64_t> fAppliedEnvelopeSeq{0};
};
