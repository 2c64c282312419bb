#pragma once

#include <cstdint>

// What a mixer, a splitter or a resampler pulls interleaved float frames from: decoding channels,
// push streams, split streams and mixers themselves. The puller owns the timing; a source only
// delivers what it has.
class IMixSource {
public:
  virtual ~IMixSource() = default;

  virtual int SampleRate() const = 0;
  virtual int Channels() const = 0;
  // [audio thread] Fills up to iFrames frames into oFrames and returns how many it filled. Fewer
  // frames mean the source ended (Ended() is then true) or has nothing more for now (a stall: a
  // push stream that waits for data).
  virtual int Read(float* oFrames, int iFrames) = 0;
  // [audio thread] True once the source has delivered its last frame.
  virtual bool Ended() const = 0;
};
