/*
 * Makes stereo tone files, opens them as float decoding channels and measures the peaks of what a
 * channel delivers. OpenTone remembers each channel so that TearDown can free it before the engine
 * is taken down.
 */
#include "TDSPPluginTest.h"

#include "platform/audio/AudioLibrary.h"

#include "support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

void TDSPPluginTest::TearDown() {
  for (TAudioHandle channel : fChannels) AudioStreamFree(channel);
  TAudioEngineTest::TearDown();
}

QString TDSPPluginTest::TonePath(double iSeconds) {
  TAudioFixture fixture;
  fixture.Seconds = iSeconds;
  fixture.Source = QStringLiteral("aevalsrc=0.5*sin(2*PI*441*t)|0.25*sin(2*PI*441*t):d=%1:s=%2");
  fixture.EncoderArguments = {QStringLiteral("-c:a"), QStringLiteral("pcm_f32le")};
  return AudioFixturePath(fixture);
}

TAudioHandle TDSPPluginTest::OpenTone(double iSeconds) {
  const TAudioHandle channel = AudioStreamCreateFile(TonePath(iSeconds), asfDecode | asfFloat);
  EXPECT_NE(channel, 0u);
  fChannels.push_back(channel);
  return channel;
}

std::vector<float> TDSPPluginTest::ReadPeaks(TAudioHandle iChannel, int iFrames) {
  std::vector<float> frames(std::size_t(iFrames) * 2);
  const int bytes =
      AudioChannelGetData(iChannel, frames.data(), std::uint32_t(frames.size() * sizeof(float)));
  std::vector<float> peaks(2, 0.0f);
  // Samples are interleaved, so even indexes are left and odd ones right. Only the floats
  // delivered count: 35280 bytes are 8820 samples or 4410 frames, and a negative result leaves
  // both peaks at 0.
  for (int i = 0; i < std::max(bytes, 0) / 4; ++i) peaks[i % 2] = std::max(peaks[i % 2], std::abs(frames[i]));
  return peaks;
}
