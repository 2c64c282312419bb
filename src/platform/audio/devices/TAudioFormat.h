#pragma once

#include <cstdint>

// The shape of the interleaved 32-bit float frames that travel between sources, outputs, devices
// and capture sinks. Every device path of this layer is float; conversion happens at the device.
struct TAudioFormat {
  int SampleRate = 44100;
  int Channels = 2;

  bool operator==(const TAudioFormat&) const = default;
  std::int64_t FramesFor(double iSeconds) const {
    return static_cast<std::int64_t>(iSeconds * SampleRate + 0.5);
  }
  double SecondsOf(std::int64_t iFrames) const {
    return static_cast<double>(iFrames) / SampleRate;
  }
};
