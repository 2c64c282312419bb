/*
 * Multiplies the covered channels of an interleaved block in place by one gain, read from a single
 * parameter snapshot, so the volume never changes inside a block.
 */
#include "platform/audio/TAudioVolumeEffect.h"

// [audio thread]
void TAudioVolumeEffect::Process(float* ioFrames, int iFrames, int iChannels, std::int64_t, int) {
  bool changed;
  const TAudioFXVolume parameters = Snapshot(changed);
  if (parameters.Volume == 1.0f) return;
  const int selector = parameters.Channel == 0 ? kAudioFXAllChannels : parameters.Channel;
  for (int c = 0; c < iChannels; ++c) {
    if (!AudioFXCoversChannel(selector, c)) continue;
    for (int i = 0; i < iFrames; ++i) ioFrames[i * iChannels + c] *= parameters.Volume;
  }
}
