#include "TestAudioSources.h"
#include "support/TestSoundServers.h"

#include "platform/audio/devices/EAudioDevice.h"
#include "platform/audio/devices/TAlsaBackend.h"
#include "platform/audio/devices/TAudioInput.h"
#include "platform/audio/devices/TAudioOutput.h"
#include "platform/audio/devices/TCapturePushStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// ALSA without a sound card: the "pulse" PCM of the ALSA plug-ins routes into a private PulseAudio
// daemon, whose null sink we play to and whose monitor (its only source) we record from.
class AlsaBackendIntegration : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(fServer.Address().isEmpty()) << fServer.Error().toStdString();
    qputenv("PULSE_SERVER", fServer.Address().toUtf8());
  }
  void TearDown() override { qunsetenv("PULSE_SERVER"); }

  TPulseTestServer fServer;
  Ref<TAlsaBackend> fBackend = MakeRef<TAlsaBackend>();
};

TEST_F(AlsaBackendIntegration, ListsThePcmsOfTheHintsBothWays) {
  const auto endpoints = fBackend->Enumerate();
  const auto has = [&](const QString& iID, TAudioDirection iDirection) {
    return std::any_of(endpoints.begin(), endpoints.end(),
                       [&](const auto& e) { return e.ID == iID && e.Direction == iDirection; });
  };
  EXPECT_TRUE(has(QStringLiteral("pulse"), adOutput));
  EXPECT_TRUE(has(QStringLiteral("pulse"), adInput));
  EXPECT_FALSE(has(QStringLiteral("null"), adOutput));
}

TEST_F(AlsaBackendIntegration, ATonePlayedThroughAlsaIsCapturedThroughAlsa) {
  const TAudioFormat format{48000, 2};
  auto stream = MakeRef<TCapturePushStream>(5.0);
  TAudioInput input(fBackend, QStringLiteral("pulse"), stream, format);
  input.Start();
  TAudioOutputSettings settings;
  settings.Name = QStringLiteral("pulse");
  settings.Format = format;
  settings.PeriodFrames = 480;
  TAudioOutput output(fBackend, QStringLiteral("pulse"), MakeRef<TToneSource>(2000.0, 0.5f), settings);
  output.Start();
  EXPECT_EQ(output.Format(), format);

  // The null sink renders in blocks of up to two seconds, so the first block may take that long.
  const std::vector<float> tail = ReadUntilTone(*stream, 48000, 2000.0, 0.4, 12000);
  const std::int64_t delay = output.DeviceDelayFrames();
  output.Stop();
  input.Stop();
  ASSERT_EQ(tail.size(), 12000u * 2);
  EXPECT_GT(LoudestToneLevel(tail, 2, 48000, 2000.0), 0.4);
  EXPECT_LT(ToneLevel(tail, 2, 48000, 500.0), 0.02);
  EXPECT_GE(delay, 0);
}

// The "pulse" PCM ends when its server does: the capture thread reports the input lost and stops
// instead of retrying a device that fails at once.
TEST_F(AlsaBackendIntegration, ACaptureWhoseServerDiesReportsItselfLost) {
  const QString reason =
      ReasonOfLostCapture(fBackend, QStringLiteral("pulse"), TAudioFormat{48000, 2}, [&] { fServer.Stop(); });
  EXPECT_TRUE(reason.startsWith(QStringLiteral("ALSA:"))) << reason.toStdString();
}

// The output's thread gives up a PCM that can be neither recovered nor prepared any more (it used
// to retry the dead device for ever) and reports it; stopping the output then returns.
TEST_F(AlsaBackendIntegration, AnOutputWhoseServerDiesIsReportedAndEnds) {
  auto tone = MakeRef<TToneSource>(1000.0, 0.5f);
  TAudioOutput output(fBackend, QStringLiteral("pulse"), tone, {});
  output.Start();
  ASSERT_TRUE(WaitForSoundServer([&] { return tone->RenderedFrames() > 4410; }, 60));
  fServer.Stop();
  EXPECT_TRUE(WaitForSoundServer([&] { return tone->DeviceGone() && output.Failed(); }, 60));
  output.Stop();
  EXPECT_FALSE(output.IsRunning());
}

TEST(AlsaBackendTest, AnUnknownPcmIsRefused) {
  auto backend = MakeRef<TAlsaBackend>();
  TAudioOutput output(backend, QStringLiteral("trevalon_no_such_pcm"), MakeRef<TToneSource>(440.0, 0.5f), {});
  EXPECT_THROW(output.Start(), EAudioDevice);
}

// ALSA's complaints about PCMs that are not there (every start on a machine without the servers of
// its plug-ins) are debug lines of the log, not text on standard error.
TEST(AlsaBackendTest, AnUnknownPcmLeavesStandardErrorQuiet) {
  EXPECT_EQ(StandardErrorOf([] {
              EXPECT_THROW(
                  MakeRef<TAlsaBackend>()->Probe(QStringLiteral("trevalon_no_such_pcm"), adOutput, 44100),
                  EAudioDevice);
            }),
            "");
}
