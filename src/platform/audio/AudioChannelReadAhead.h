#pragma once

#include "platform/audio/AudioTypes.h"

// Lets the decoder thread of a decoding channel decode up to iSeconds of audio beyond its ring (0:
// no further than the ring), for a reader that pulls faster than real time: a mixdown has the next
// item decoded on another core while it mixes the one that plays. False (aeIllType) for a channel
// that does not decode. Any thread.
bool AudioChannelSetReadAhead(TAudioHandle iChannel, double iSeconds);
