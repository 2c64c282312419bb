#pragma once

#include "platform/audio/AudioLibrary.h"

#include "support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <vector>

// A 16-bit WAV of a lavfi source (see TAudioFixture): decodes to exactly the frames it was made of.
inline QString MixerWavFixture(const QString& iSource, double iSeconds = 1.0, int iChannels = 2) {
  TAudioFixture fixture;
  fixture.Seconds = iSeconds;
  fixture.Channels = iChannels;
  fixture.Source = iSource;
  fixture.EncoderArguments = {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")};
  return AudioFixturePath(fixture);
}

// Base fixture of the mixer tests: the streams a test keeps are freed after it, and the syncs they
// fired meanwhile are delivered before the next test starts.
class TMixerStreamsTest : public ::testing::Test {
protected:
  void TearDown() override {
    for (TAudioHandle handle : fHandles) AudioStreamFree(handle);
    AudioSyncPumpDrain();
  }
  // A zero handle fails the test with the library's error code.
  TAudioHandle Keep(TAudioHandle iHandle) {
    EXPECT_NE(iHandle, 0u) << "error " << AudioErrorGetCode();
    fHandles.push_back(iHandle);
    return iHandle;
  }

  std::vector<TAudioHandle> fHandles;
};
