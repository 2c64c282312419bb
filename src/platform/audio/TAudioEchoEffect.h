#pragma once

#include "platform/audio/TAudioDSP.h"
#include "platform/audio/TAudioSpinLock.h"

#include <vector>

// Echo and pure delay: one delay line per channel of Delay seconds; the output is Dry × input +
// Wet × delayed, and Feedback × delayed goes back into the line (from the other channel of a pair
// with Stereo set). The line is sized when parameters arrive, never on the audio thread.
class TAudioEchoEffect final : public TAudioParamEffect<TAudioFXEcho4> {
public:
  TAudioEchoEffect(int iRate, int iChannels);
  void Process(float* ioFrames, int iFrames, int iChannels, std::int64_t iPosition, int iRate) override;

protected:
  bool Accept(const TAudioFXEcho4& iParameters) override;

private:
  int fRate;
  int fChannels;
  TAudioSpinLock fLineLock;
  std::vector<float> fLine; // interleaved frames
  std::size_t fLineFrames = 0;
  std::size_t fCursor = 0;
};
