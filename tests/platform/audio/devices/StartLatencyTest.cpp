#include "TestAudioSources.h"
#include "support/TestSoundServers.h"

#include "platform/audio/devices/TAudioOutput.h"
#include "platform/audio/devices/TJackBackend.h"
#include "platform/audio/devices/TPulseBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>

// Silence until started, then a tone: remembers the frame of its render the tone began on.
class TStartedToneSource final : public TInterfacedObject, public IAudioRenderSource {
public:
  void Prepare(const TAudioFormat& iFormat) override {
    fChannels = iFormat.Channels;
    fTone.Prepare(iFormat);
  }
  void Render(float* oFrames, int iFrameCount) noexcept override {
    std::fill_n(oFrames, static_cast<std::size_t>(iFrameCount) * fChannels, 0.0f);
    if (fStarted.load(std::memory_order_acquire)) {
      if (fToneStart.load(std::memory_order_relaxed) < 0) fToneStart.store(fRendered, std::memory_order_release);
      fTone.AddTo(oFrames, iFrameCount);
    }
    fRendered += iFrameCount;
    fRenders.fetch_add(1, std::memory_order_release);
  }
  void Start() { fStarted.store(true, std::memory_order_release); }
  // Ends the tone and forgets its start once no render that saw it started can be under way any
  // more (two renders began after the stop). False when the output stopped rendering.
  bool Silence() {
    fStarted.store(false, std::memory_order_release);
    const std::int64_t renders = fRenders.load(std::memory_order_acquire);
    if (!WaitForSoundServer([&] { return fRenders.load(std::memory_order_acquire) >= renders + 2; }, 60))
      return false;
    fToneStart.store(-1, std::memory_order_release);
    return true;
  }
  // The mixed frame the tone began on; -1 before.
  std::int64_t ToneStart() const { return fToneStart.load(std::memory_order_acquire); }

private:
  TToneSource fTone{1000.0, 0.5f};
  int fChannels = 2;
  std::int64_t fRendered = 0;  // rendering thread only
  std::atomic<std::int64_t> fRenders{0};
  std::atomic<bool> fStarted{false};
  std::atomic<std::int64_t> fToneStart{-1};
};

// Starts iSource's tone and returns how many frames its first frame in the mix lies ahead of what
// the listener heard at the start command, or -1 when the device stopped playing. The command's
// moment is pinned between two equal readings of what is heard; where the output moved on between
// them (the test thread held by a busy machine) the tone is silenced and started again, so a
// loaded machine delays the measurement but cannot fail it.
std::int64_t StartLatencyFrames(TAudioOutput& ioOutput, TStartedToneSource& ioSource) {
  // The device plays: what is heard moves on.
  if (!WaitForSoundServer([&] { return ioOutput.HeardFrames() > 0; }, 60)) return -1;
  for (;;) {
    const std::int64_t heard = ioOutput.HeardFrames();
    ioSource.Start();
    if (ioOutput.HeardFrames() == heard) {
      if (!WaitForSoundServer([&] { return ioSource.ToneStart() >= 0; }, 60)) return -1;
      return ioSource.ToneStart() - heard;
    }
    if (!ioSource.Silence()) return -1;
  }
}

struct TStartLatencyCase {
  const char* Name;
  int BufferMilliseconds;
};

// A start is heard within the output's buffer and a period: the frame a source starts on in the
// mix lies no further ahead of what the listener hears at the start command than that, however
// the buffer is shared between the ring and the sound server. Counted in frames the output has
// mixed and the server says it still holds, so a loaded machine delays the tone but cannot fail
// the test.
class StartLatencyIntegration : public ::testing::TestWithParam<TStartLatencyCase> {
protected:
  void ExpectStartWithinTheBuffer(const Ref<IAudioBackend>& iBackend, const QString& iEndpoint, int iRate) {
    TAudioOutputSettings settings;
    settings.Name = QString::fromLatin1(GetParam().Name);
    settings.Format = TAudioFormat{iRate, 2};
    settings.PeriodFrames = iRate / 100;
    settings.RenderAheadFrames = iRate * GetParam().BufferMilliseconds / 1000;
    const auto source = MakeRef<TStartedToneSource>();
    TAudioOutput output(iBackend, iEndpoint, source, settings);
    output.Start();
    const std::int64_t latency = StartLatencyFrames(output, *source);
    const int period = output.PeriodFrames();
    output.Stop();
    EXPECT_GE(latency, 0);
    EXPECT_LE(latency, settings.RenderAheadFrames + period)
        << "buffer " << settings.RenderAheadFrames << " frames, period " << period;
  }
};

TEST_P(StartLatencyIntegration, OnAPulseAudioNullSink) {
  TPulseTestServer server;
  ASSERT_FALSE(server.Address().isEmpty()) << server.Error().toStdString();
  ExpectStartWithinTheBuffer(MakeRef<TPulseBackend>(server.Address()), QStringLiteral("null"), 44100);
}

TEST_P(StartLatencyIntegration, OnAJackDummyServer) {
  TJackTestServer server(48000, 256);
  ASSERT_FALSE(server.Name().isEmpty()) << server.Error().toStdString();
  ExpectStartWithinTheBuffer(MakeRef<TJackBackend>(server.Name()),
                             QStringLiteral("system:playback_1|system:playback_2"), 48000);
}

// A JACK output that mixes in its process callback (no render-ahead, the engine's default there)
// mixes nothing ahead of the server: a start is heard within the latency JACK gives its ports (the
// server's periods) and the period being mixed, 16 ms at the bench's 256 frames of 44.1 kHz.
TEST(StartLatencyInTheCallbackIntegration, OnAJackDummyServerWithinItsLatencyAndAPeriod) {
  TJackTestServer server(48000, 256);
  ASSERT_FALSE(server.Name().isEmpty()) << server.Error().toStdString();
  TAudioOutputSettings settings;
  settings.Name = QStringLiteral("callback");
  settings.Format = TAudioFormat{48000, 2};
  settings.RenderAhead = false;
  const auto source = MakeRef<TStartedToneSource>();
  TAudioOutput output(MakeRef<TJackBackend>(server.Name()), QStringLiteral("system:playback_1|system:playback_2"),
                      source, settings);
  output.Start();
  const std::int64_t latency = StartLatencyFrames(output, *source);
  const std::int64_t jackLatency = output.DeviceDelayFrames();
  const int period = output.PeriodFrames();
  output.Stop();
  EXPECT_EQ(period, 256);
  EXPECT_GT(jackLatency, 0);
  EXPECT_GE(latency, 0);
  EXPECT_LE(latency, jackLatency + period) << "JACK's latency " << jackLatency << " frames, period " << period;
}

// An idle output on a sink stops its stream once all it gave was silence; a start after that is
// mixed at the head of what the server gets, and the server plays it: nothing mixed before it is
// left to play ahead of it.
TEST(IdleOutputIntegration, SuspendsOnAPulseAudioNullSinkAndResumesWithTheStartAtItsHead) {
  TPulseTestServer server;
  ASSERT_FALSE(server.Address().isEmpty()) << server.Error().toStdString();
  TAudioOutputSettings settings;
  settings.Name = QStringLiteral("idle");
  settings.Format = TAudioFormat{44100, 2};
  settings.PeriodFrames = 441;
  settings.RenderAheadFrames = 8820;
  const auto source = MakeRef<TStartedToneSource>();
  TAudioOutput output(MakeRef<TPulseBackend>(server.Address()), QStringLiteral("null"), source, settings);
  output.Start();
  output.SetIdle(true);
  // The output says it is suspended as the server's loop thread decides so, and only then drops its
  // ring and the stream its delay, within the same callback: the state is waited for whole.
  ASSERT_TRUE(WaitForSoundServer(
      [&] { return output.Suspended() && output.RingFillFrames() == 0 && output.DeviceDelayFrames() == 0; }, 60))
      << "ring " << output.RingFillFrames() << " frames, device " << output.DeviceDelayFrames() << " frames";
  const std::int64_t mixed = output.MixedFrames();
  const std::int64_t heard = output.HeardFrames();
  source->Start();
  output.SetIdle(false);
  EXPECT_FALSE(output.Suspended());
  EXPECT_EQ(source->ToneStart(), mixed);
  // Playing again: what is heard moves past the tone's start.
  EXPECT_TRUE(WaitForSoundServer([&] { return output.HeardFrames() > heard + settings.RenderAheadFrames; }, 60));
  output.Stop();
}

INSTANTIATE_TEST_SUITE_P(Buffers, StartLatencyIntegration,
                         ::testing::Values(TStartLatencyCase{"short", 200}, TStartLatencyCase{"long", 1000}),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });
