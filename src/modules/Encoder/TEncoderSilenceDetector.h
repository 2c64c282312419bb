#pragma once

#include "platform/audio/AudioTypes.h"

#include <atomic>
#include <cstdint>

// Measures how long a channel has been silent: a DSP on the mixing thread finds each block's peak
// and, when it is above the threshold, stamps the clock's tick. Silence is thus time on the clock,
// also while nothing pulls the channel (no audio time passes then). The clock's tick counter and
// threshold and stamp are read without a lock, so the mixing thread takes none and a reader on any
// thread never waits for it.
class TEncoderSilenceDetector {
public:
  // The silence is counted from now until the first loud block.
  explicit TEncoderSilenceDetector(float iThreshold);
  ~TEncoderSilenceDetector();
  TEncoderSilenceDetector(const TEncoderSilenceDetector&) = delete;
  TEncoderSilenceDetector& operator=(const TEncoderSilenceDetector&) = delete;

  // On the channel at priority iPriority (after the plug-ins that run before it); the channel must
  // outlive the attachment or Detach must come first.
  void Attach(TAudioHandle iChannel, int iPriority);
  void Detach();
  // A linear amplitude; a peak must be strictly above it to count as sound.
  void SetThreshold(float iThreshold) { fThreshold.store(iThreshold, std::memory_order_relaxed); }
  double SilenceSeconds() const;

private:
  static void Process(TAudioHandle, TAudioHandle, float* ioFrames, int iFrames, int iChannels,
                      void* iUser);  // [audio thread]

  std::atomic<float> fThreshold;
  std::atomic<std::int64_t> fLastOverTicks;
  TAudioHandle fChannel = 0;
  TAudioHandle fDSP = 0;
};
