/*
 * Presents a mix source as a channel that takes its rate and channel count from the source once,
 * at construction, and passes seeks on to it.
 */
#include "platform/audio/mixer/TMixSourceChannel.h"

namespace {
TAudioChannelInfo MixSourceChannelInfo(const IMixSource& iSource, std::uint32_t iFlags) {
  TAudioChannelInfo info;
  info.Frequency = static_cast<std::uint32_t>(iSource.SampleRate());
  info.Channels = static_cast<std::uint32_t>(iSource.Channels());
  info.Flags = iFlags | asfFloat;
  return info;
}
}  // namespace

// The base is built before the members, so iSource is still set when its format is read; only then
// does fSource take it over.
TMixSourceChannel::TMixSourceChannel(std::shared_ptr<IMixSource> iSource, std::uint32_t iFlags)
    : TAudioChannel(MixSourceChannelInfo(*iSource, iFlags)), fSource(std::move(iSource)) {}

bool TMixSourceChannel::SeekSource(std::int64_t iFrame) {
  return fSource->Seek(iFrame);
}
