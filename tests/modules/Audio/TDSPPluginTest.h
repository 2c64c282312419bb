#pragma once

#include "TAudioEngineTest.h"

#include "platform/audio/AudioTypes.h"

#include <QString>

#include <vector>

// An audio engine instance with decoding channels of a stereo tone (left at half scale, right at
// a quarter) to put DSP plug-ins on.
class TDSPPluginTest : public TAudioEngineTest {
protected:
  void TearDown() override;

  // A decoding channel of iSeconds of the tone, freed at the end of the test.
  TAudioHandle OpenTone(double iSeconds = 1.0);
  // The tone's file.
  QString TonePath(double iSeconds = 1.0);
  // Decodes iFrames frames of the channel and returns the peak of each of its two channels.
  std::vector<float> ReadPeaks(TAudioHandle iChannel, int iFrames = 4410);

private:
  std::vector<TAudioHandle> fChannels;
};
