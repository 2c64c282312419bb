#pragma once

// The inner loops of mixing: adding an input's frames, weighted by a gain, into a mixer's frames.
// [audio thread] All of them are plain loops over caller-owned buffers.
class TMixKernel {
public:
  // oGains[t] = (iVolume + iVolumeSlope t) (iEnvelope + iEnvelopeSlope t) for t below iFrames.
  static void FillGains(float* oGains, int iFrames, float iVolume, float iVolumeSlope, float iEnvelope,
                        float iEnvelopeSlope);
  // Input channel i to output channel i for i below both counts, with one gain for all frames.
  static void AddDirect(const float* iIn, int iInChannels, float* ioOut, int iOutChannels, int iFrames,
                        float iGain);
  // The same with a gain per frame.
  static void AddDirectRamp(const float* iIn, int iInChannels, float* ioOut, int iOutChannels, int iFrames,
                            const float* iGains);
  // Through a matrix of iOutChannels rows of iInChannels gains, with a gain per frame.
  static void AddMatrix(const float* iIn, int iInChannels, float* ioOut, int iOutChannels, int iFrames,
                        const float* iMatrix, const float* iGains);
};
