#pragma once

#include "platform/audio/TAudioDSP.h"

// Automatic gain control: per 10 ms window the gain falls at once when the window's peak would pass
// the target, and after Delay seconds of hold rises by Rate of the distance toward the gain that
// would bring the peak to the target; windows quieter than Quiet leave the gain alone.
class TAudioDampEffect final : public TAudioParamEffect<TAudioFXDamp> {
public:
  void Process(float* ioFrames, int iFrames, int iChannels, std::int64_t iPosition, int iRate) override;

protected:
  bool Accept(const TAudioFXDamp& iParameters) override;

private:
  void EndWindow(const TAudioFXDamp& iParameters, int iRate);

  float fGain = 1.0f;
  float fWindowPeak = 0.0f;
  int fWindowFrames = 0;
  std::int64_t fHoldFrames = 0;
};
