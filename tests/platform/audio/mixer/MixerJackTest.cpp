#include "TMixerStreamsTest.h"
#include "TestPlayoutMixer.h"

#include "platform/audio/TAudioRegistry.h"
#include "platform/audio/devices/TAudioOutput.h"
#include "platform/audio/devices/TJackBackend.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"
#include "platform/audio/mixer/TChannelRenderSource.h"

#include "support/TestSoundServers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
constexpr int kJackMixRate = 48000;
constexpr double kJackMixSeconds = 1.5;  // a short run: the benchmark plays the long one

// One file of each playout format, a tone of its own each.
QStringList JackMixFiles() {
  QStringList files;
  for (const TPlayoutFormat& format : PlayoutFormats()) {
    TAudioFixture fixture;
    fixture.Extension = format.Extension;
    fixture.SampleRate = format.Rate;
    fixture.Seconds = 4.0;
    fixture.Source = QStringLiteral("sine=frequency=%1:").arg(220 * (files.size() + 1)) +
                     QStringLiteral("duration=%1:sample_rate=%2");
    fixture.EncoderArguments = format.Encoder;
    files.append(AudioFixturePath(fixture));
  }
  return files;
}
}  // namespace

class MixerJackIntegration : public TMixerStreamsTest {
protected:
  TJackTestServer fServer{kJackMixRate, 256};
};

// Thirty-two decoded files, half of them resampled, each with a volume slide or an envelope, play
// through the real mixer on the server at a 256-frame period. Whether the mixing thread keeps up is
// the benchmark's figure (bench_devices), not a test's.
TEST_F(MixerJackIntegration, ThirtyTwoDecodedSourcesPlayThroughTheMixer) {
  ASSERT_FALSE(fServer.Name().isEmpty()) << fServer.Error().toStdString();
  const QStringList formats = JackMixFiles();
  QStringList files;
  for (int i = 0; i < 32; ++i) files.append(formats[i % formats.size()]);
  const TPlayoutMixer playout = CreatePlayoutMixer(kJackMixRate, files, kJackMixSeconds);
  ASSERT_NE(Keep(playout.Mixer), 0u);

  TAudioOutputSettings settings;
  settings.Name = QStringLiteral("jack");
  TAudioOutput output(
      MakeRef<TJackBackend>(fServer.Name()), QStringLiteral("system:playback_1|system:playback_2"),
      MakeRef<TChannelRenderSource>(TAudioRegistry::Instance().Channel(playout.Mixer)), settings);
  output.Start();
  ASSERT_EQ(output.PeriodFrames(), 256);
  std::this_thread::sleep_for(std::chrono::duration<double>(kJackMixSeconds));
  output.Stop();

  EXPECT_GT(output.CallbackTimings().Count(), 0);
  // Every source played and none ended early.
  const double mixedSeconds = double(output.MixedFrames()) / kJackMixRate;
  for (TAudioHandle source : playout.Sources) {
    EXPECT_EQ(AudioChannelIsActive(source), aasPlaying);
    const double played = AudioChannelBytes2Seconds(source, AudioMixerChannelGetPosition(source, apmByte));
    EXPECT_GT(played, 0.0);
    EXPECT_LE(played, mixedSeconds + 0.01);
  }
}
