#pragma once

#include "platform/audio/devices/IAudioCaptureSink.h"
#include "platform/audio/mixer/TMixSourceChannel.h"

#include "Classes/Base/Ref.h"
#include "Classes/Base/TInterfacedObject.h"

class TPushStream;

// Feeds a push stream channel straight from a capture input: the capture thread puts each block
// into the stream's ring, with no handle lookup and no lock. Keeps the channel alive while the
// input holds it.
class TPushStreamCaptureSink final : public TInterfacedObject, public IAudioCaptureSink {
public:
  // iChannel's source is a TPushStream.
  explicit TPushStreamCaptureSink(Ref<TMixSourceChannel> iChannel);

  // Raises EAudioDevice when the input delivers another rate or channel count than the stream has.
  void Prepare(const TAudioFormat& iFormat) override;
  void Push(const float* iFrames, int iFrameCount) noexcept override;  // [audio thread]
  // Fires the stream channel's astDevFail syncs.
  void DeviceFailed(const char* iReason) noexcept override;  // [audio thread]

private:
  Ref<TMixSourceChannel> fChannel;
  TPushStream& fStream;
};
