/*
 * Passes captured blocks unconverted into a push stream, which is why Prepare must accept the
 * format first.
 */
#include "platform/audio/mixer/TPushStreamCaptureSink.h"

#include "platform/audio/devices/EAudioDevice.h"
#include "platform/audio/mixer/TPushStream.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

// fStream is bound through fChannel, which is declared first and so already holds the reference
// moved out of iChannel.
TPushStreamCaptureSink::TPushStreamCaptureSink(Ref<TMixSourceChannel> iChannel)
    : fChannel(std::move(iChannel)), fStream(*fChannel->As<TPushStream>()) {}

void TPushStreamCaptureSink::Prepare(const TAudioFormat& iFormat) {
  if (iFormat.SampleRate != fStream.SampleRate() || iFormat.Channels != fStream.Channels())
    throw EAudioDevice(FormatText(
        Translate("The input delivers %d Hz, %d channels; the push stream takes %d Hz, %d channels"),
        {iFormat.SampleRate, iFormat.Channels, fStream.SampleRate(), fStream.Channels()}));
}

void TPushStreamCaptureSink::Push(const float* iFrames, int iFrameCount) noexcept {
  // Frames beyond the ring's free room are dropped and counted by the stream.
  fStream.Put(iFrames, iFrameCount);
}

void TPushStreamCaptureSink::DeviceFailed(const char*) noexcept {
  fChannel->PostSyncs(astDevFail, 0);
}
