/*
 * Converts a read-ahead time in seconds into frames at the channel's rate and passes it to a
 * decoding channel.
 */
#include "platform/audio/AudioChannelReadAhead.h"

#include "platform/audio/TAudioDecodingChannel.h"
#include "platform/audio/TAudioLastError.h"
#include "platform/audio/TAudioRegistry.h"

#include <algorithm>
#include <cmath>

bool AudioChannelSetReadAhead(TAudioHandle iChannel, double iSeconds) {
  const Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return false;
  auto* decoding = dynamic_cast<TAudioDecodingChannel*>(channel.Get());
  if (!decoding) return FailAudio(aeIllType);
  // Negative seconds count as 0; 0.5 s at 44100 Hz becomes 22050 frames.
  decoding->SetExtraReadAhead(std::llround(std::max(iSeconds, 0.0) * decoding->Rate()));
  SetAudioError(aeOK);
  return true;
}
