/*
 * Resolves a channel handle to the channel, its plug and the mixer it plays in, or to nothing when
 * either lookup fails.
 */
#include "platform/audio/mixer/TMixerCallTarget.h"

#include "platform/audio/TAudioLastError.h"
#include "platform/audio/TAudioRegistry.h"
#include "platform/audio/mixer/TMixSourceChannel.h"
#include "platform/audio/mixer/TMixer.h"

std::optional<TMixerCallTarget> TMixerCallTarget::Of(TAudioHandle iChannel) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return std::nullopt;
  std::optional<TMixerLinks::TPlug> plug = TMixerLinks::Instance().Find(iChannel);
  if (!plug) {
    SetAudioError(aeNotAvail);
    return std::nullopt;
  }
  // Read before the return statement moves the plug away.
  TMixer* mixer = plug->Mixer->As<TMixer>();
  return TMixerCallTarget{std::move(channel), std::move(*plug), mixer};
}

std::int64_t TMixerCallTarget::MixerFrameBytes() const {
  // A stereo mixer gives 2 * 4 = 8 bytes.
  return Mixer->Channels() * std::int64_t(sizeof(float));
}
