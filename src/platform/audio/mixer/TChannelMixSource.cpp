#include "platform/audio/mixer/TChannelMixSource.h"

// [audio thread]
int TChannelMixSource::Read(float* oFrames, int iFrames) {
  const int got = fChannel->TryRead(oFrames, iFrames);
  return got < 0 ? 0 : got;
}
