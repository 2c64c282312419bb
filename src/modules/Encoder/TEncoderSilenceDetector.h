#pragma once

#include "platform/audio/AudioTypes.h"

#include <atomic>
#include <cstdint>

// Measures how long a channel has been silent: a DSP on the mixing thread finds each block's peak
// and, when it is above the threshold, stamps the tick the block's end stands for: the tick of the
// detector's creation plus the audio time the channel has produced since. The mixing thread thus
// reads no clock, and threshold, frame count and stamp are atomics, so it takes no lock and a
// reader on any thread never waits for it. The channel is pulled at the pace of its output (the
// no-audio output keeps the encoder's master running), so its audio time is the clock's.
class TEncoderSilenceDetector {
public:
  // The silence is counted from now until the first loud block. iSamplerate: the channel's.
  TEncoderSilenceDetector(float iThreshold, int iSamplerate);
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

  const std::int64_t fStartTicks;
  const int fSamplerate;
  std::atomic<float> fThreshold;
  std::atomic<std::int64_t> fFrames{0};  // produced since the creation; the mixing thread's
  std::atomic<std::int64_t> fLastOverTicks;
  TAudioHandle fChannel = 0;
  TAudioHandle fDSP = 0;
};
