/*
 * Scales samples by fGain, which EndWindow adjusts at each window's end and a parameter change
 * resets to Gain. Peaks are measured before scaling, so Target / fWindowPeak is the whole gain
 * wanted, not a correction to the present one. Window state outlives the call, so a window may
 * span blocks.
 */
#include "platform/audio/TAudioDampEffect.h"

#include "platform/audio/TAudioLastError.h"

#include <algorithm>
#include <cmath>

bool TAudioDampEffect::Accept(const TAudioFXDamp& iParameters) {
  if (!(iParameters.Target > 0.0f) || iParameters.Quiet < 0.0f || iParameters.Rate < 0.0f || iParameters.Rate > 1.0f ||
      iParameters.Gain < 0.0f || iParameters.Delay < 0.0f)
    return FailAudio(aeIllParam);
  return true;
}

void TAudioDampEffect::EndWindow(const TAudioFXDamp& iParameters, int iRate) {
  const int window = std::max(1, iRate / 100);
  if (fWindowPeak * fGain > iParameters.Target) {
    fGain = iParameters.Target / fWindowPeak;
    // At 44100 Hz, a Delay of 0.5 s gives 22050 frames, used up by 50 windows of 441; another
    // overshoot restarts the hold.
    fHoldFrames = static_cast<std::int64_t>(iParameters.Delay * static_cast<float>(iRate));
  } else if (fHoldFrames > 0) {
    fHoldFrames -= window;
  } else if (fWindowPeak > iParameters.Quiet) {
    // With Target 0.8, peak 0.4, gain 1 and Rate 0.5, the goal is 2 and the gain becomes 1.5.
    fGain += (iParameters.Target / fWindowPeak - fGain) * iParameters.Rate;
  }
  fWindowPeak = 0.0f;
  fWindowFrames = 0;
}

// [audio thread]
void TAudioDampEffect::Process(float* ioFrames, int iFrames, int iChannels, std::int64_t, int iRate) {
  bool changed;
  const TAudioFXDamp parameters = Snapshot(changed);
  if (changed) fGain = parameters.Gain;
  const int window = std::max(1, iRate / 100);
  for (int i = 0; i < iFrames; ++i) {
    float* frame = ioFrames + static_cast<std::size_t>(i) * iChannels;
    for (int c = 0; c < iChannels; ++c) {
      if (!AudioFXCoversChannel(parameters.Channel, c)) continue;
      fWindowPeak = std::max(fWindowPeak, std::abs(frame[c]));
      frame[c] *= fGain;
    }
    if (++fWindowFrames >= window) EndWindow(parameters, iRate);
  }
}
