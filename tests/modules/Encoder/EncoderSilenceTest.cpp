#include "TEncoderTest.h"

#include "modules/Encoder/TEncoderSilenceDetector.h"
#include "platform/audio/AudioLibrary.h"

#include <gtest/gtest.h>

#include <vector>

using EncoderSilence = TEncoderTest;

// Silence is time on the clock, however the channel is pulled: audio pulled in a burst after the
// clock went on (an output that stalled, then caught up) ends the silence at the clock's now, and
// time with nothing pulled counts as silence.
TEST_F(EncoderSilence, SilenceIsMeasuredOnTheClock) {
  const TAudioHandle channel =
      AudioStreamCreateFile(ConstantWav(QStringLiteral("loud.wav"), {0.5f, 0.5f}, 2.0), asfDecode | asfFloat);
  ASSERT_NE(channel, 0u);
  TEncoderSilenceDetector detector(0.25f);
  detector.Attach(channel, 0);
  std::vector<float> block(2 * 4410);
  const auto pull = [&] { ASSERT_GT(AudioChannelGetData(channel, block.data(), std::uint32_t(block.size() * 4)), 0); };
  struct TStep {
    int ClockMilliseconds;  // the clock moves on first
    bool Pull;              // then 100 ms of loud audio are pulled, or nothing
    double Silence;
  };
  const TStep steps[] = {{1000, false, 1.0}, {4000, true, 0.0}, {300, false, 0.3}, {0, true, 0.0}, {2500, false, 2.5}};
  for (const TStep& step : steps) {
    fClock.Advance(step.ClockMilliseconds);
    if (step.Pull) pull();
    EXPECT_NEAR(detector.SilenceSeconds(), step.Silence, 0.001) << step.ClockMilliseconds;
  }
  detector.Detach();
  AudioStreamFree(channel);
}
