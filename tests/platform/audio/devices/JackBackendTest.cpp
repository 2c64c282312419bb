#include "TestAudioSources.h"
#include "support/TestSoundServers.h"

#include "platform/audio/devices/EAudioDevice.h"
#include "platform/audio/devices/TAudioInput.h"
#include "platform/audio/devices/TAudioOutput.h"
#include "platform/audio/devices/TCapturePushStream.h"
#include "platform/audio/devices/TJackBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

class JackBackendIntegration : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(fServer.Name().isEmpty()) << fServer.Error().toStdString();
    fBackend = MakeRef<TJackBackend>(fServer.Name());
  }

  TJackTestServer fServer{48000, 256};
  Ref<TJackBackend> fBackend;
};

TEST_F(JackBackendIntegration, ListsThePhysicalPortsAsPairsAtTheServersRate) {
  const auto endpoints = fBackend->Enumerate();
  ASSERT_EQ(endpoints.size(), 2);
  EXPECT_EQ(endpoints[0].ID, "system:playback_1|system:playback_2");
  EXPECT_EQ(endpoints[0].Direction, adOutput);
  EXPECT_EQ(endpoints[0].Format, (TAudioFormat{48000, 2}));
  EXPECT_EQ(endpoints[1].ID, "system:capture_1|system:capture_2");
  EXPECT_EQ(endpoints[1].Direction, adInput);
}

// Thirty-two sources through the server. Whether the callbacks keep up is the benchmark's figure
// (bench_devices): a loaded test machine says nothing about it.
TEST_F(JackBackendIntegration, ThirtyTwoSourcesPlayThroughTheServer) {
  auto mixer = MakeRef<TTestMixer>();
  for (int i = 0; i < 32; ++i) mixer->Add(MakeRef<TToneSource>(110.0 * (i + 1), 0.02f));
  TAudioOutputSettings settings;
  settings.Name = QStringLiteral("jack");
  settings.Format = TAudioFormat{44100, 2};  // the server's rate wins
  TAudioOutput output(fBackend, QStringLiteral("system:playback_1|system:playback_2"), mixer, settings);
  output.Start();
  EXPECT_EQ(output.Format(), (TAudioFormat{48000, 2}));
  EXPECT_EQ(output.PeriodFrames(), 256);
  // Two seconds here; the benchmark runs the long measurement.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const std::int64_t callbacks = output.CallbackTimings().Count();
  const std::int64_t heard = output.HeardFrames();
  output.Stop();
  EXPECT_GT(callbacks, 0);
  EXPECT_GT(heard, 0);
  EXPECT_LE(heard, output.MixedFrames() - 256);  // at least the server's period is still ahead
}

TEST_F(JackBackendIntegration, CaptureFromPortsPushesEveryServerPeriod) {
  // Our own output feeds our own input through the server: a loop without a sound card. A deep
  // ring keeps a loaded machine's scheduling stalls out of the captured tone.
  TAudioOutputSettings settings;
  settings.Name = QStringLiteral("jack");
  settings.RenderAheadFrames = 16384;
  TAudioOutput output(fBackend, {}, MakeRef<TToneSource>(1000.0, 0.5f), settings);
  output.Start();
  auto stream = MakeRef<TCapturePushStream>(5.0);
  TAudioInput input(fBackend, QStringLiteral("trevalon-out:out_1|trevalon-out:out_2"), stream,
                    TAudioFormat{48000, 2});
  input.Start();
  EXPECT_EQ(stream->Format(), (TAudioFormat{48000, 2}));
  const std::vector<float> tail = ReadUntilTone(*stream, 48000, 1000.0, 0.4, 12000);
  input.Stop();
  output.Stop();
  ASSERT_EQ(tail.size(), 12000u * 2);
  EXPECT_EQ(stream->PushedFrames(), stream->PushCount() * 256);
  EXPECT_GT(LoudestToneLevel(tail, 2, 48000, 1000.0), 0.4);
}

// The server stops under a running output and input: both hear of it, and closing them returns.
TEST_F(JackBackendIntegration, AServerThatGoesAwayIsReportedAndClosingDoesNotHang) {
  auto tone = MakeRef<TToneSource>(1000.0, 0.5f);
  TAudioOutput output(fBackend, QStringLiteral("system:playback_1|system:playback_2"), tone, {});
  output.Start();
  auto stream = MakeRef<TCapturePushStream>(1.0);
  TAudioInput input(fBackend, QStringLiteral("system:capture_1|system:capture_2"), stream,
                    TAudioFormat{48000, 2});
  input.Start();
  ASSERT_TRUE(WaitForSoundServer([&] { return stream->PushCount() > 0; }, 5));

  fServer.Stop();
  EXPECT_TRUE(WaitForSoundServer([&] { return tone->DeviceGone() && stream->Failed(); }, 10));
  EXPECT_TRUE(output.Failed());
  input.Stop();
  output.Stop();
  EXPECT_FALSE(output.IsRunning());
}

// A server that goes away while it records ends the capture as lost; stopping and closing the
// dead client then return at once.
TEST_F(JackBackendIntegration, ACaptureWhoseServerDiesReportsItselfLost) {
  const QString reason = ReasonOfLostCapture(fBackend, QStringLiteral("system:capture_1|system:capture_2"),
                                             TAudioFormat{48000, 2}, [&] { fServer.Stop(); });
  EXPECT_TRUE(reason.startsWith(QStringLiteral("JACK:"))) << reason.toStdString();
}

TEST(JackBackendTest, NoServerIsAnError) {
  auto backend = MakeRef<TJackBackend>(QStringLiteral("trevalon-no-such-server"));
  EXPECT_THROW(backend->Enumerate(), EAudioDevice);
}

// Looking for a server that does not run (the program's start on most machines) leaves standard
// error as it was: libjack's complaints are debug lines of the log.
TEST(JackBackendTest, NoServerLeavesStandardErrorQuiet) {
  EXPECT_EQ(StandardErrorOf([] {
              EXPECT_THROW(MakeRef<TJackBackend>(QStringLiteral("trevalon-no-such-server"))->Enumerate(),
                           EAudioDevice);
            }),
            "");
}
