/*
 * Follows the peak of the selected channels frame by frame and turns its excess over the threshold
 * into one gain for them all. fEnvelope outlives the call, so a block continues where the last one
 * ended.
 */
#include "platform/audio/TAudioCompressorCore.h"

#include "platform/audio/TAudioDSP.h"

#include <algorithm>
#include <cmath>

namespace {
// Share of the old envelope kept per frame: 10 ms at 44100 Hz gives exp(-1/441), about 0.998; 0 ms
// gives 0, so the envelope jumps to the peak.
float CompressorCoefficient(float iMilliseconds, int iRate) {
  return iMilliseconds <= 0.0f ? 0.0f : std::exp(-1.0f / (iMilliseconds * 0.001f * static_cast<float>(iRate)));
}
} // namespace

// [audio thread]
void TAudioCompressorCore::Process(const TSettings& iSettings, float* ioFrames, int iFrames, int iChannels, int iRate) {
  const float attack = CompressorCoefficient(iSettings.AttackMs, iRate);
  const float release = CompressorCoefficient(iSettings.ReleaseMs, iRate);
  // Ratio 3 gives 2/3: of 6 dB over the threshold, 4 dB are taken off and 2 dB remain.
  const float slope = 1.0f - 1.0f / std::max(1.0f, iSettings.Ratio);
  for (int i = 0; i < iFrames; ++i) {
    float* frame = ioFrames + static_cast<std::size_t>(i) * iChannels;
    float peak = 0.0f;
    for (int c = 0; c < iChannels; ++c)
      if (AudioFXCoversChannel(iSettings.Channel, c)) peak = std::max(peak, std::abs(frame[c]));
    const float coefficient = peak > fEnvelope ? attack : release;
    fEnvelope = coefficient * fEnvelope + (1.0f - coefficient) * peak;
    float gainDB = iSettings.GainDB;
    // Keeps log10 away from zero in silence, where the make-up gain alone applies.
    if (fEnvelope > 1e-9f) {
      const float over = 20.0f * std::log10(fEnvelope) - iSettings.ThresholdDB;
      if (over > 0.0f) gainDB -= over * slope;
    }
    if (gainDB == 0.0f) continue;
    const float gain = std::pow(10.0f, gainDB / 20.0f);
    for (int c = 0; c < iChannels; ++c)
      if (AudioFXCoversChannel(iSettings.Channel, c)) frame[c] *= gain;
  }
}
