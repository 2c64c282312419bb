#pragma once

#include "platform/audio/TAudioChannel.h"
#include "platform/audio/devices/IAudioRenderSource.h"

#include "Classes/Base/Ref.h"
#include "Classes/Base/TInterfacedObject.h"

#include <atomic>
#include <cstdint>

// Plays a channel on an output: usually a mixer channel, so that the mixer's own DSP/FX chain,
// volume and syncs apply to what the device plays. The output's mixing thread reads with TryRead;
// whatever the channel does not deliver (a stall, its end, a seek holding it) plays as silence.
// Sources read ahead anywhere below the channel whose ring ran dry while they played count their
// stalls here (SourceStalls): silence inside the mix that the device cannot see.
class TChannelRenderSource final : public TInterfacedObject, public IAudioRenderSource {
public:
  explicit TChannelRenderSource(Ref<TAudioChannel> iChannel);
  ~TChannelRenderSource() override;

  const Ref<TAudioChannel>& Channel() const { return fChannel; }

  // Raises EAudioDevice when the device runs at another rate or channel count than the channel:
  // the engine creates a device's mixer at the device's format.
  void Prepare(const TAudioFormat& iFormat) override;
  void SetRenderMayWait(bool iMayWait) override { fMayWait = iMayWait; }
  void Render(float* oFrames, int iFrameCount) noexcept override;  // [audio thread]
  // Fires the channel's astDevFail syncs.
  void DeviceFailed() noexcept override;  // [audio thread]

  // Blocks in which a source read ahead found nothing although it was playing and had not ended,
  // since this render source was made. Any thread.
  std::int64_t SourceStalls() const noexcept { return fSourceStalls.load(std::memory_order_relaxed); }

private:
  Ref<TAudioChannel> fChannel;
  bool fMayWait = false;
  std::atomic<std::int64_t> fSourceStalls{0};
};
