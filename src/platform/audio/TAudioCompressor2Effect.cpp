/*
 * Builds core settings from the dB parameters for each block; Accept refuses ratios below 1 and
 * negative times before they are stored.
 */
#include "platform/audio/TAudioCompressor2Effect.h"

#include "platform/audio/TAudioLastError.h"

bool TAudioCompressor2Effect::Accept(const TAudioFXCompressor2& iParameters) {
  if (iParameters.Ratio < 1.0f || iParameters.AttackMs < 0.0f || iParameters.ReleaseMs < 0.0f)
    return FailAudio(aeIllParam);
  return true;
}

// [audio thread]
void TAudioCompressor2Effect::Process(float* ioFrames, int iFrames, int iChannels, std::int64_t, int iRate) {
  // Not consulted: the settings are rebuilt from the copy on every call, so new parameters act
  // from the next block.
  bool changed;
  const TAudioFXCompressor2 parameters = Snapshot(changed);
  const TAudioCompressorCore::TSettings settings{parameters.ThresholdDB, parameters.Ratio, parameters.GainDB,
                                                 parameters.AttackMs,    parameters.ReleaseMs, parameters.Channel};
  fCore.Process(settings, ioFrames, iFrames, iChannels, iRate);
}
