#pragma once

#include "platform/audio/TAudioChannel.h"
#include "platform/audio/mixer/TMixerLinks.h"

#include <cstdint>
#include <optional>

class TMixer;

// A channel that plays in a mixer, as the library's mixer calls find it by handle.
struct TMixerCallTarget {
  Ref<TAudioChannel> Channel;
  TMixerLinks::TPlug Plug;
  TMixer* Mixer = nullptr;

  // Empty with the thread's error set: aeHandle (no such channel), aeNotAvail (it plays in no mixer).
  static std::optional<TMixerCallTarget> Of(TAudioHandle iChannel);

  std::int64_t SourceFrameBytes() const { return Channel->ChannelCount() * std::int64_t(sizeof(float)); }
  std::int64_t MixerFrameBytes() const;
};
