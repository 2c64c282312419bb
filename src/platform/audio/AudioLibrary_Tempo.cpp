/*
 * Adds a tempo stage in place to an existing decoding channel, so success returns the caller's own
 * handle and each failure returns 0.
 */
#include "platform/audio/AudioLibrary.h"

#include "platform/audio/TAudioDecodingChannel.h"
#include "platform/audio/TAudioRegistry.h"

TAudioHandle AudioTempoCreate(TAudioHandle iChannel, std::uint32_t) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return 0;
  auto* decoding = dynamic_cast<TAudioDecodingChannel*>(channel.Get());
  if (!decoding) return FailAudio(aeIllType), 0;
  if (!decoding->AddTempoStage()) return 0;
  SetAudioError(aeOK);
  return iChannel;
}
