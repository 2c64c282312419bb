/*
 * Converts the linear threshold to dB and runs the shared core with a fixed ratio; GainDB keeps
 * its default of 0.
 */
#include "platform/audio/TAudioCompressorEffect.h"

#include "platform/audio/TAudioLastError.h"

#include <cmath>

bool TAudioCompressorEffect::Accept(const TAudioFXCompressor& iParameters) {
  // The threshold must be above 0 for log10 in Process; the negated test also refuses NaN.
  if (!(iParameters.Threshold > 0.0f) || iParameters.AttackMs < 0.0f || iParameters.ReleaseMs < 0.0f)
    return FailAudio(aeIllParam);
  return true;
}

// [audio thread]
void TAudioCompressorEffect::Process(float* ioFrames, int iFrames, int iChannels, std::int64_t, int iRate) {
  bool changed;
  const TAudioFXCompressor parameters = Snapshot(changed);
  TAudioCompressorCore::TSettings settings;
  // 0.5 becomes about -6 dB; a full-scale envelope is then 6 dB over and loses 4.5 dB.
  settings.ThresholdDB = 20.0f * std::log10(parameters.Threshold);
  settings.Ratio = 4.0f;
  settings.AttackMs = parameters.AttackMs;
  settings.ReleaseMs = parameters.ReleaseMs;
  settings.Channel = parameters.Channel;
  fCore.Process(settings, ioFrames, iFrames, iChannels, iRate);
}
