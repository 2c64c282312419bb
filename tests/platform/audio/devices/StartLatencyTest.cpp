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
  }
  void Start() { fStarted.store(true, std::memory_order_release); }
  // The mixed frame the tone began on; -1 before.
  std::int64_t ToneStart() const { return fToneStart.load(std::memory_order_acquire); }

private:
  TToneSource fTone{1000.0, 0.5f};
  int fChannels = 2;
  std::int64_t fRendered = 0;  // mixing thread only
  std::atomic<bool> fStarted{false};
  std::atomic<std::int64_t> fToneStart{-1};
};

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
    // The device plays: what is heard moves on.
    ASSERT_TRUE(WaitForSoundServer([&] { return output.HeardFrames() > 0; }, 60));
    const std::int64_t heard = output.HeardFrames();
    source->Start();
    ASSERT_TRUE(WaitForSoundServer([&] { return source->ToneStart() >= 0; }, 60));
    const std::int64_t latency = source->ToneStart() - heard;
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
  ASSERT_TRUE(WaitForSoundServer([&] { return output.Suspended(); }, 60));
  EXPECT_EQ(output.RingFillFrames(), 0);
  EXPECT_EQ(output.DeviceDelayFrames(), 0);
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
