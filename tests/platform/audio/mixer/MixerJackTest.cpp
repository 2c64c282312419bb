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

// Formats a playout mixes: the 44.1 kHz ones are resampled by the mixer.
QStringList JackMixFiles() {
  struct TJackMixFormat {
    const char* Extension;
    int Rate;
    QStringList Encoder;
  };
  const TJackMixFormat formats[] = {{"wav", 48000, {"-c:a", "pcm_s16le"}},
                                    {"flac", 44100, {"-c:a", "flac"}},
                                    {"mp3", 44100, {"-c:a", "libmp3lame", "-b:a", "192k"}},
                                    {"ogg", 48000, {"-c:a", "libvorbis", "-q:a", "4"}}};
  QStringList files;
  for (const TJackMixFormat& format : formats) {
    TAudioFixture fixture;
    fixture.Extension = QString::fromLatin1(format.Extension);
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

// Thirty-two decoded files, a quarter of them resampled, each with a volume slide or an envelope:
// the mixing thread keeps the device fed at a 256-frame period.
TEST_F(MixerJackIntegration, ThirtyTwoDecodedSourcesPlayWithoutUnderrun) {
  ASSERT_FALSE(fServer.Name().isEmpty()) << fServer.Error().toStdString();
  const QStringList formats = JackMixFiles();
  QStringList files;
  for (int i = 0; i < 32; ++i) files.append(formats[i % formats.size()]);
  const TPlayoutMixer playout = CreatePlayoutMixer(kJackMixRate, files, 2.0);
  ASSERT_NE(Keep(playout.Mixer), 0u);

  TAudioOutputSettings settings;
  settings.Name = QStringLiteral("jack");
  TAudioOutput output(
      MakeRef<TJackBackend>(fServer.Name()), QStringLiteral("system:playback_1|system:playback_2"),
      MakeRef<TChannelRenderSource>(TAudioRegistry::Instance().Channel(playout.Mixer)), settings);
  output.Start();
  ASSERT_EQ(output.PeriodFrames(), 256);
  // A short run: the benchmark plays the long one.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  output.Stop();

  EXPECT_GT(output.CallbackTimings().Count(), 100);  // ~280 at 48000/256, if the machine keeps up at all
  EXPECT_EQ(output.Underruns(), 0);
  // Every source delivered its audio all along: none stalled behind the others or ended early.
  const double mixedSeconds = double(output.MixedFrames()) / kJackMixRate;
  for (TAudioHandle source : playout.Sources) {
    EXPECT_EQ(AudioChannelIsActive(source), aasPlaying);
    EXPECT_NEAR(AudioChannelBytes2Seconds(source, AudioMixerChannelGetPosition(source, apmByte)),
                mixedSeconds, 0.05);
  }
}
