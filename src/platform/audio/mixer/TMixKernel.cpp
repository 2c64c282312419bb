/*
 * Adds weighted input frames to what the output already holds, so inputs are summed by one call
 * after another and the caller clears the output beforehand. FillGains prepares the gain per frame
 * that AddDirectRamp and AddMatrix take; AddDirect serves a gain that stays constant.
 */
#include "platform/audio/mixer/TMixKernel.h"

#include <algorithm>

void TMixKernel::FillGains(float* oGains, int iFrames, float iVolume, float iVolumeSlope, float iEnvelope,
                           float iEnvelopeSlope) {
  for (int t = 0; t < iFrames; ++t) {
    const float time = static_cast<float>(t);
    // Both lines are computed from t instead of being accumulated, so rounding errors do not build
    // up. Volume 1 with slope -0.25 and envelope 0.5 with slope 0 give 0.5, 0.375, 0.25.
    oGains[t] = (iVolume + iVolumeSlope * time) * (iEnvelope + iEnvelopeSlope * time);
  }
}

void TMixKernel::AddDirect(const float* iIn, int iInChannels, float* ioOut, int iOutChannels, int iFrames,
                           float iGain) {
  if (iInChannels == iOutChannels) {
    // The common case (stereo into stereo) is one flat loop the compiler vectorises.
    const int samples = iFrames * iInChannels;
    for (int s = 0; s < samples; ++s) ioOut[s] += iGain * iIn[s];
    return;
  }
  // Surplus channels are left out: mono into stereo reaches output channel 0 only, and six
  // channels into two lose input channels 2 to 5.
  const int channels = std::min(iInChannels, iOutChannels);
  for (int f = 0; f < iFrames; ++f)
    for (int c = 0; c < channels; ++c) ioOut[f * iOutChannels + c] += iGain * iIn[f * iInChannels + c];
}

void TMixKernel::AddDirectRamp(const float* iIn, int iInChannels, float* ioOut, int iOutChannels, int iFrames,
                               const float* iGains) {
  if (iInChannels == 2 && iOutChannels == 2) {
    for (int f = 0; f < iFrames; ++f) {
      ioOut[2 * f] += iGains[f] * iIn[2 * f];
      ioOut[2 * f + 1] += iGains[f] * iIn[2 * f + 1];
    }
    return;
  }
  const int channels = std::min(iInChannels, iOutChannels);
  for (int f = 0; f < iFrames; ++f)
    for (int c = 0; c < channels; ++c) ioOut[f * iOutChannels + c] += iGains[f] * iIn[f * iInChannels + c];
}

void TMixKernel::AddMatrix(const float* iIn, int iInChannels, float* ioOut, int iOutChannels, int iFrames,
                           const float* iMatrix, const float* iGains) {
  for (int f = 0; f < iFrames; ++f) {
    const float* in = iIn + f * iInChannels;
    float* out = ioOut + f * iOutChannels;
    for (int o = 0; o < iOutChannels; ++o) {
      const float* row = iMatrix + o * iInChannels;
      // Summing the row first applies the gain once per output channel: row 0.5, 0.5 with inputs
      // 0.2, 0.6 sums to 0.4, and gain 0.5 adds 0.2.
      float sum = 0.0f;
      for (int i = 0; i < iInChannels; ++i) sum += row[i] * in[i];
      out[o] += iGains[f] * sum;
    }
  }
}
