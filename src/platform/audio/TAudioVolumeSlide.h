#pragma once

#include "platform/audio/TAudioSpinLock.h"

#include <cstdint>
#include <limits>

// The volume attribute of a channel: a linear factor that can slide linearly to a target over a
// number of frames. Time is counted in frames that pass through the channel, so a slide is
// sample-exact and independent of any clock. Set from control threads, applied by the decoding
// thread.
class TAudioVolumeSlide {
public:
  static constexpr std::int64_t kNotSliding = std::numeric_limits<std::int64_t>::max();

  // Sets the factor at once; a running slide stops without reporting its end.
  void Set(float iValue);
  float Get();
  // Starts a slide to iTarget over iFrames frames; iFrames <= 0 sets the target at once.
  void Slide(float iTarget, std::int64_t iFrames);
  bool IsSliding();

  // Frames until the running slide ends, kNotSliding when none runs. [audio thread]
  std::int64_t FramesToEnd();
  // Applies the factor to iFrames interleaved frames and advances a running slide; returns true
  // when the slide ended with the last of these frames. [audio thread]
  bool Apply(float* ioFrames, int iFrames, int iChannels);

private:
  TAudioSpinLock fLock;
  float fValue = 1.0f;
  float fTarget = 1.0f;
  std::int64_t fFramesLeft = 0;
  std::uint32_t fGeneration = 0;
};
