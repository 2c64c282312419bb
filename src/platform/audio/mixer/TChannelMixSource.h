#pragma once

#include "platform/audio/TAudioChannel.h"
#include "platform/audio/mixer/IMixSource.h"

#include "Classes/Base/Ref.h"

// A channel of the library (decoding, another mixer, a split or push stream) as a mixer input.
// While it exists the channel counts an audio-thread reader: a decoding channel then decodes ahead
// on a thread of its own, and seeks from control threads become requests that PrepareRead takes.
// Reads stop before a jump, so that the mixer sees the channel's position runs whole. The last
// reference to the channel is dropped where the mixer frees its snapshots, on the control side.
class TChannelMixSource final : public IMixSource {
public:
  explicit TChannelMixSource(Ref<TAudioChannel> iChannel);
  ~TChannelMixSource() override;
  TChannelMixSource(const TChannelMixSource&) = delete;
  TChannelMixSource& operator=(const TChannelMixSource&) = delete;

  const Ref<TAudioChannel>& Channel() const { return fChannel; }

  int SampleRate() const override { return fChannel->Rate(); }
  int Channels() const override { return fChannel->ChannelCount(); }
  void PrepareRead() override;                     // [audio thread]
  int Read(float* oFrames, int iFrames) override;  // [audio thread]
  bool Ended() const override { return fChannel->HasEnded(); }
  bool Stalled() const override { return fStalled; }
  std::int64_t Position() const override { return fChannel->ReaderPosition(); }
  std::uint64_t Jumps() const override { return fChannel->Jumps(); }
  std::int64_t FramesTo(std::int64_t iPosition) const override { return fChannel->OutputFramesTo(iPosition); }
  std::int64_t ControlPosition() const override { return fChannel->Position(); }

private:
  Ref<TAudioChannel> fChannel;
  bool fStalled = false;
};
