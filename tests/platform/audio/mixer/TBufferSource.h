/*
 * Plays a fixed vector of samples as a mixer input, with a single frame cursor that Read advances,
 * Seek sets, and Position and Ended report from.
 */
#pragma once

#include "platform/audio/mixer/IMixSource.h"

#include <algorithm>
#include <cstring>
#include <vector>

// A source over a buffer of interleaved frames, for exact expectations.
class TBufferSource : public IMixSource {
public:
  TBufferSource(std::vector<float> iFrames, int iChannels, int iRate = 48000)
      : fFrames(std::move(iFrames)), fChannels(iChannels), fRate(iRate) {}

  int SampleRate() const override { return fRate; }
  int Channels() const override { return fChannels; }
  int Read(float* oFrames, int iFrames) override {
    const int total = static_cast<int>(fFrames.size()) / fChannels;
    // Reads come up short at the end: with 10 frames and the cursor at 8, a request for 64 copies
    // 2, and the next returns 0.
    const int count = std::clamp(total - fPosition, 0, iFrames);
    std::memcpy(oFrames, fFrames.data() + std::size_t(fPosition) * fChannels, sizeof(float) * count * fChannels);
    fPosition += count;
    return count;
  }
  bool Ended() const override { return fPosition * fChannels >= static_cast<int>(fFrames.size()); }
  std::int64_t Position() const override { return fPosition; }
  bool Seek(std::int64_t iFrame) override {
    fPosition = static_cast<int>(iFrame);
    return true;
  }

private:
  std::vector<float> fFrames;
  int fChannels;
  int fRate;
  int fPosition = 0;
};
