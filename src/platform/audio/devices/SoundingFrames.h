#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>

// Of iFrameCount interleaved frames, how many lead up to and include the last one that sounds (has
// a sample other than 0): 0 for silence. What follows them is silence that a start may replace.
inline int SoundingFrames(const float* iFrames, int iFrameCount, int iChannels) noexcept {
  const float* end = iFrames + static_cast<std::ptrdiff_t>(iFrameCount) * iChannels;
  const float* lastSounding = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(iFrames),
                                           [](float iSample) { return iSample != 0.0f; })
                                  .base();
  return static_cast<int>((lastSounding - iFrames + iChannels - 1) / iChannels);
}

// Of iFrameCount interleaved frames, how many silent ones come before the first that sounds
// (iFrameCount for silence).
inline int SilentFramesBeforeSound(const float* iFrames, int iFrameCount, int iChannels) noexcept {
  const float* end = iFrames + static_cast<std::ptrdiff_t>(iFrameCount) * iChannels;
  const float* firstSounding = std::find_if(iFrames, end, [](float iSample) { return iSample != 0.0f; });
  return static_cast<int>((firstSounding - iFrames) / iChannels);
}
