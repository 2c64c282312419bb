#pragma once

#include "platform/audio/TAudioChannel.h"
#include "platform/audio/mixer/IMixSource.h"

#include "Classes/Base/Ref.h"

// A channel of the library (decoding, tempo, another mixer, a split or push stream) as a mixer
// input. It reads with TryRead: while a control thread seeks the channel, the mixer gets nothing
// for that block (a stall of one block) instead of waiting. The last reference to the channel is
// dropped where the mixer frees its snapshots, on the control side.
class TChannelMixSource final : public IMixSource {
public:
  explicit TChannelMixSource(Ref<TAudioChannel> iChannel) : fChannel(std::move(iChannel)) {}

  const Ref<TAudioChannel>& Channel() const { return fChannel; }

  int SampleRate() const override { return fChannel->Rate(); }
  int Channels() const override { return fChannel->ChannelCount(); }
  int Read(float* oFrames, int iFrames) override;  // [audio thread]
  bool Ended() const override { return fChannel->HasEnded(); }

private:
  Ref<TAudioChannel> fChannel;
};
