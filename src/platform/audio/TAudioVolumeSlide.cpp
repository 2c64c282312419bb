#include "platform/audio/TAudioVolumeSlide.h"

#include "platform/audio/ScaledSamples.h"

#include <algorithm>
#include <cstddef>
#include <mutex>

void TAudioVolumeSlide::Set(float iValue) {
  std::lock_guard guard(fLock);
  fValue = fTarget = iValue;
  fFramesLeft = 0;
  ++fGeneration;
}

float TAudioVolumeSlide::Get() {
  std::lock_guard guard(fLock);
  return fValue;
}

void TAudioVolumeSlide::Slide(float iTarget, std::int64_t iFrames) {
  std::lock_guard guard(fLock);
  fTarget = iTarget;
  fFramesLeft = iFrames > 0 ? iFrames : 0;
  if (fFramesLeft == 0) fValue = iTarget;
  ++fGeneration;
}

bool TAudioVolumeSlide::IsSliding() {
  std::lock_guard guard(fLock);
  return fFramesLeft > 0;
}

// [audio thread]
std::int64_t TAudioVolumeSlide::FramesToEnd() {
  std::lock_guard guard(fLock);
  return fFramesLeft > 0 ? fFramesLeft : kNotSliding;
}

namespace {

// A muted channel is written as silence.
void Scale(float* ioSamples, int iCount, float iFactor) {
  if (iFactor == 1.0f) return;
  if (iFactor == 0.0f) {
    std::fill_n(ioSamples, iCount, 0.0f);
    return;
  }
  ScaleSamples(ioSamples, ioSamples, static_cast<std::size_t>(iCount), iFactor);
}

}  // namespace

// [audio thread]
bool TAudioVolumeSlide::Apply(float* ioFrames, int iFrames, int iChannels) {
  float value, target;
  std::int64_t left;
  std::uint32_t generation;
  {
    std::lock_guard guard(fLock);
    generation = fGeneration;
    value = fValue;
    target = fTarget;
    left = fFramesLeft;
  }
  int frame = 0;
  if (left > 0) {
    // Each frame moves an equal share of the remaining distance, so the target is reached exactly
    // at the slide's last frame whatever the block sizes.
    for (; frame < iFrames && left > 0; ++frame, --left) {
      value += (target - value) / static_cast<float>(left);
      for (int c = 0; c < iChannels; ++c) ioFrames[frame * iChannels + c] *= value;
    }
    if (left == 0) value = target;
  }
  Scale(ioFrames + static_cast<std::ptrdiff_t>(frame) * iChannels, (iFrames - frame) * iChannels, value);
  // No slide advanced: there is nothing to store (most blocks of most channels).
  if (frame == 0) return false;

  std::lock_guard guard(fLock);
  // A Set or Slide from a control thread during this block wins over our advance.
  if (fGeneration != generation) return false;
  const bool ended = fFramesLeft > 0 && left == 0;
  fValue = value;
  fFramesLeft = left;
  return ended;
}
