#pragma once

#include "modules/Audio/BassTools.h"
#include "Classes/Base/TInterfacedObject.h"
#include "platform/audio/devices/IAudioCaptureSink.h"

#include <atomic>
#include <functional>

// What a physical input's capture feeds: the capture pipeline, made (or checked, when the input
// opens again) for the format the input delivers. Every block goes through FeedRecordChannelPair;
// a lost input fires the record channel's astDevFail syncs and leaves its reason here.
class TBassRecordCaptureSink final : public TInterfacedObject, public IAudioCaptureSink {
public:
  using TPreparePipeline = std::function<TRecordChannelPair(const TAudioFormat&)>;

  explicit TBassRecordCaptureSink(TPreparePipeline iPreparePipeline)
      : fPreparePipeline(std::move(iPreparePipeline)) {}

  // Raises EAudioDevice when the input delivers another format than the pipeline records.
  void Prepare(const TAudioFormat& iFormat) override;
  void Push(const float* iFrames, int iFrameCount) noexcept override;  // [audio thread]
  void DeviceFailed(const char* iReason) noexcept override;            // [audio thread]

  // The back end's reason once the input was lost; null while it runs.
  const char* FailureReason() const noexcept { return fFailureReason.load(std::memory_order_acquire); }

private:
  const TPreparePipeline fPreparePipeline;
  TRecordChannelPair fChannelPair;
  std::atomic<const char*> fFailureReason{nullptr};
};
