/*
 * Rebuilds each frame by summing the input channels chosen in a bit mask per output.
 */
#include "platform/audio/TAudioMixEffect.h"

#include <algorithm>

TAudioMixEffect::TAudioMixEffect() {
  TAudioFXMix identity;
  for (int i = 0; i < kAudioFXMaxMixChannels; ++i) identity.Sources[i] = 1u << i;
  SetParameters(&identity);
}

// [audio thread]
void TAudioMixEffect::Process(float* ioFrames, int iFrames, int iChannels, std::int64_t, int) {
  bool changed;
  const TAudioFXMix parameters = Snapshot(changed);
  // Channels beyond the maximum stay as they are.
  const int channels = std::min(iChannels, kAudioFXMaxMixChannels);
  float input[kAudioFXMaxMixChannels];
  for (int i = 0; i < iFrames; ++i) {
    float* frame = ioFrames + static_cast<std::size_t>(i) * iChannels;
    // Outputs overwrite the frame in place, so the sums read this copy; a mask of 3 adds inputs 0
    // and 1.
    std::copy(frame, frame + channels, input);
    for (int out = 0; out < channels; ++out) {
      float sum = 0.0f;
      for (int in = 0; in < channels; ++in)
        if (parameters.Sources[out] & (1u << in)) sum += input[in];
      frame[out] = sum;
    }
  }
}
