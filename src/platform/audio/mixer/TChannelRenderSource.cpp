/*
 * Feeds an output from a channel, which counts this object as a realtime reader from construction
 * to destruction. Prepare refuses a format that differs from the channel's, because Render
 * converts neither rate nor channels: it makes one read per block and fills up the rest with
 * zeros.
 */
#include "platform/audio/mixer/TChannelRenderSource.h"

#include "platform/audio/TAudioStallScope.h"
#include "platform/audio/devices/EAudioDevice.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <algorithm>

TChannelRenderSource::TChannelRenderSource(Ref<TAudioChannel> iChannel) : fChannel(std::move(iChannel)) {
  fChannel->AttachRealtimeReader();
}

TChannelRenderSource::~TChannelRenderSource() {
  fChannel->DetachRealtimeReader();
}

void TChannelRenderSource::Prepare(const TAudioFormat& iFormat) {
  if (iFormat.SampleRate != fChannel->Rate() || iFormat.Channels != fChannel->ChannelCount())
    throw EAudioDevice(
        FormatText(Translate("The device plays %d Hz with %d channels, the mixer has %d Hz with %d channels"),
                   {iFormat.SampleRate, iFormat.Channels, fChannel->Rate(), fChannel->ChannelCount()}));
}

// [audio thread]
void TChannelRenderSource::Render(float* oFrames, int iFrameCount) noexcept {
  // Has to be in place before the read, so that stalls of sources below the channel are counted
  // during it.
  const TAudioStallScope stalls(fSourceStalls);
  // On a virtual clock the render waits for what is still being decoded (Read may wait).
  const int got = std::max(
      fMayWait ? fChannel->Read(oFrames, iFrameCount) : fChannel->TryRead(oFrames, iFrameCount, false), 0);
  // A negative result of the read became 0 above, which silences the whole block. With 100 of 256
  // stereo frames delivered, samples 200 to 511 are cleared.
  std::fill(oFrames + static_cast<std::ptrdiff_t>(got) * fChannel->ChannelCount(),
            oFrames + static_cast<std::ptrdiff_t>(iFrameCount) * fChannel->ChannelCount(), 0.0f);
}

// [audio thread]
void TChannelRenderSource::DeviceFailed() noexcept {
  fChannel->PostSyncs(astDevFail, 0);
}
