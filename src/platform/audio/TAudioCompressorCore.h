#pragma once

#include <cstdint>

// The gain computer shared by both compressors: a peak envelope over the selected channels (linked,
// so the stereo image stays), attack and release as time constants, a ratio above the threshold and
// a make-up gain.
class TAudioCompressorCore {
public:
  struct TSettings {
    float ThresholdDB = -15.0f;
    float Ratio = 3.0f;
    float GainDB = 0.0f;
    float AttackMs = 10.0f;
    float ReleaseMs = 50.0f;
    int Channel = -1;
  };

  void Process(const TSettings& iSettings, float* ioFrames, int iFrames, int iChannels, int iRate); // [audio thread]

private:
  float fEnvelope = 0.0f;
};
