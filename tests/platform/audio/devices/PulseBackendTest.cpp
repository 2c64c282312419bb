#include "TestAudioSources.h"
#include "support/TestSoundServers.h"

#include "platform/audio/devices/EAudioDevice.h"
#include "platform/audio/devices/TAudioInput.h"
#include "platform/audio/devices/TAudioOutput.h"
#include "platform/audio/devices/TCapturePushStream.h"
#include "platform/audio/devices/TPulseBackend.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include <chrono>
#include <thread>

class PulseBackendIntegration : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(fServer.Address().isEmpty()) << fServer.Error().toStdString();
    fBackend = MakeRef<TPulseBackend>(fServer.Address());
  }

  TPulseTestServer fServer;
  Ref<TPulseBackend> fBackend;
};

TEST_F(PulseBackendIntegration, ListsTheNullSinkAndItsMonitor) {
  const auto endpoints = fBackend->Enumerate();
  const auto find = [&](const QString& iID) {
    return std::find_if(endpoints.begin(), endpoints.end(), [&](const auto& e) { return e.ID == iID; });
  };
  const auto sink = find(QStringLiteral("null"));
  ASSERT_NE(sink, endpoints.end());
  EXPECT_EQ(sink->Direction, adOutput);
  EXPECT_TRUE(sink->IsDefault);
  EXPECT_EQ(sink->Format.Channels, 2);
  const auto monitor = find(QStringLiteral("null.monitor"));
  ASSERT_NE(monitor, endpoints.end());
  EXPECT_EQ(monitor->Direction, adInput);
  EXPECT_TRUE(monitor->IsMonitor);
}

TEST_F(PulseBackendIntegration, ATonePlayedIntoTheSinkIsCapturedFromItsMonitor) {
  const TAudioFormat format{44100, 2};
  auto stream = MakeRef<TCapturePushStream>(5.0);
  TAudioInput input(fBackend, QStringLiteral("null.monitor"), stream, format);
  input.Start();
  TAudioOutputSettings settings;
  settings.Name = QStringLiteral("null");
  settings.Format = format;
  settings.PeriodFrames = 441;
  TAudioOutput output(fBackend, QStringLiteral("null"), MakeRef<TToneSource>(1000.0, 0.5f), settings);
  output.Start();

  // A quarter second of the tone. The null sink renders in blocks of up to two seconds, so the
  // first block may take that long.
  const std::vector<float> tail = ReadUntilTone(*stream, 44100, 1000.0, 0.4, 11025);
  // What was heard is reckoned from the server's latency report, which on a loaded machine may lag
  // behind the monitor that already gave the tone back: wait for the report to catch up.
  std::int64_t heard = output.HeardFrames();
  for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       heard == 0 && std::chrono::steady_clock::now() < deadline; heard = output.HeardFrames())
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::int64_t mixed = output.MixedFrames();
  const int capturePeriod = input.PeriodFrames();
  output.Stop();
  input.Stop();

  ASSERT_EQ(tail.size(), 11025u * 2);
  EXPECT_GT(LoudestToneLevel(tail, 2, 44100, 1000.0), 0.4);
  EXPECT_LT(ToneLevel(tail, 2, 44100, 3000.0), 0.02);

  // Capture arrives in whole 10 ms periods.
  EXPECT_EQ(capturePeriod, 441);
  EXPECT_EQ(stream->PushedFrames(), stream->PushCount() * 441);
  EXPECT_EQ(stream->DroppedFrames(), 0);

  EXPECT_GT(heard, 0);
  EXPECT_LT(heard, mixed);
}

// The server holds half of the output's buffer, the ring the other half: the server's part carries
// the output over a moment in which the machine does not schedule our threads (it held two periods
// once, and a loaded machine then dropped out many times a minute).
TEST_F(PulseBackendIntegration, TheServerHoldsTheOutputsBuffer) {
  TAudioOutputSettings settings;
  settings.Format = TAudioFormat{44100, 2};
  settings.PeriodFrames = 441;
  settings.RenderAheadFrames = 8820;
  TAudioOutput output(fBackend, QStringLiteral("null"), MakeRef<TToneSource>(1000.0, 0.5f), settings);
  output.Start();
  EXPECT_NEAR(output.BufferFrames(), 8820, 441);
  EXPECT_GE(output.RingFillFrames(), 0);
  EXPECT_TRUE(WaitForSoundServer([&] { return output.DeviceDelayFrames() > 2205; }, 60));
  output.Stop();
}

namespace {
// The server's latencies of the first stream playing into the sink, in ms: its own buffer in the
// server and the sink's beyond it (pactl, untranslated; -1 when there is no such stream).
struct TServerLatency {
  double BufferMs = -1;
  double SinkMs = -1;
};

TServerLatency ServerLatencyOfFirstStream(const QString& iServer) {
  QProcess pactl;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  pactl.setProcessEnvironment(environment);
  pactl.start(QStringLiteral("pactl"), {QStringLiteral("-s"), iServer, QStringLiteral("list"),
                                        QStringLiteral("sink-inputs")});
  if (!pactl.waitForFinished(30000)) return {};
  const QString text = QString::fromUtf8(pactl.readAllStandardOutput());
  const auto buffer = QRegularExpression(QStringLiteral("Buffer Latency: (\\d+) usec")).match(text);
  const auto sink = QRegularExpression(QStringLiteral("Sink Latency: (\\d+) usec")).match(text);
  if (!buffer.hasMatch() || !sink.hasMatch()) return {};
  return {buffer.captured(1).toDouble() / 1000.0, sink.captured(1).toDouble() / 1000.0};
}
}  // namespace

// The server's part of the buffer is held in the stream's own buffer there, and the sink takes
// only about a period beyond it (once it has played the block of silence it rendered ahead while
// idle). With the server's latency adjustment the sink was given about half of that part and the
// stream kept the rest (110 of 200 ms here): a loaded machine that held our threads for longer
// went silent although our ring had the audio.
TEST_F(PulseBackendIntegration, TheStreamsOwnBufferInTheServerHoldsItsPartOfTheBuffer) {
  TAudioOutputSettings settings;
  settings.Format = TAudioFormat{44100, 2};
  settings.PeriodFrames = 441;
  settings.RenderAheadFrames = 17640;  // 400 ms, of it 200 ms in the server
  TAudioOutput output(fBackend, QStringLiteral("null"), MakeRef<TToneSource>(1000.0, 0.5f), settings);
  output.Start();
  TServerLatency latency;
  EXPECT_TRUE(WaitForSoundServer(
      [&] {
        latency = ServerLatencyOfFirstStream(fServer.Address());
        return latency.BufferMs >= 180 && latency.SinkMs <= 20;
      },
      60))
      << "the stream's buffer in the server held " << latency.BufferMs << " ms, the sink " << latency.SinkMs
      << " ms";
  output.Stop();
}

// A buffer whose server share is larger than one block of the client library (64 KiB, here 500 ms
// of float stereo): the server asks for all of it at the start, and a stream that wrote only the
// first block never reached its start threshold and never played.
TEST_F(PulseBackendIntegration, AnOutputWithALongBufferPlays) {
  const TAudioFormat format{44100, 2};
  auto stream = MakeRef<TCapturePushStream>(5.0);
  TAudioInput input(fBackend, QStringLiteral("null.monitor"), stream, format);
  input.Start();
  TAudioOutputSettings settings;
  settings.Format = format;
  settings.PeriodFrames = 441;
  settings.RenderAheadFrames = 44100;
  TAudioOutput output(fBackend, QStringLiteral("null"), MakeRef<TToneSource>(1000.0, 0.5f), settings);
  output.Start();
  EXPECT_NEAR(output.BufferFrames(), 44100, 441);
  const std::vector<float> tail = ReadUntilTone(*stream, 44100, 1000.0, 0.4, 11025);
  output.Stop();
  input.Stop();
  ASSERT_EQ(tail.size(), 11025u * 2);
  EXPECT_GT(LoudestToneLevel(tail, 2, 44100, 1000.0), 0.4);
  EXPECT_EQ(output.Underruns(), 0);
}

// A server that goes away while it records ends the capture as lost; stopping it then neither
// raises nor waits for the dead server.
TEST_F(PulseBackendIntegration, ACaptureWhoseServerDiesReportsItselfLost) {
  const QString reason = ReasonOfLostCapture(fBackend, QStringLiteral("null.monitor"), TAudioFormat{44100, 2},
                                             [&] { fServer.Stop(); });
  EXPECT_TRUE(reason.startsWith(QStringLiteral("PulseAudio:"))) << reason.toStdString();
}

TEST_F(PulseBackendIntegration, AnUnknownSinkIsRefused) {
  TAudioOutputSettings settings;
  TAudioOutput output(fBackend, QStringLiteral("no-such-sink"), MakeRef<TToneSource>(440.0, 0.5f),
                      settings);
  EXPECT_THROW(output.Start(), EAudioDevice);
  EXPECT_FALSE(output.IsRunning());
}

// The daemon stops under a running output and input: both hear of it, and closing them returns.
TEST_F(PulseBackendIntegration, AServerThatGoesAwayIsReportedAndClosingDoesNotHang) {
  auto tone = MakeRef<TToneSource>(1000.0, 0.5f);
  TAudioOutputSettings settings;
  settings.PeriodFrames = 441;
  TAudioOutput output(fBackend, QStringLiteral("null"), tone, settings);
  output.Start();
  auto stream = MakeRef<TCapturePushStream>(1.0);
  TAudioInput input(fBackend, QStringLiteral("null.monitor"), stream, TAudioFormat{44100, 2});
  input.Start();

  fServer.Stop();
  EXPECT_TRUE(WaitForSoundServer([&] { return tone->DeviceGone() && stream->Failed(); }, 10));
  EXPECT_TRUE(output.Failed());
  input.Stop();
  output.Stop();
  EXPECT_FALSE(output.IsRunning());
}

TEST(PulseBackendTest, NoServerIsAnErrorNotAHang) {
  auto backend = MakeRef<TPulseBackend>(QStringLiteral("unix:/nonexistent/trevalon-pulse"));
  EXPECT_THROW(backend->Enumerate(), EAudioDevice);
}
