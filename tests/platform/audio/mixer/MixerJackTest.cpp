#include "TAllocationCounter.h"
#include "TLockCounter.h"
#include "TMixerStreamsTest.h"
#include "TestPlayoutMixer.h"

#include "platform/audio/TAudioRegistry.h"
#include "platform/audio/devices/TAudioOutput.h"
#include "platform/audio/devices/TJackBackend.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"
#include "platform/audio/mixer/TChannelRenderSource.h"

#include "support/TestSoundServers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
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

#if defined(TREVALON_ALLOCATION_COUNTER)
// Renders through the mixer and counts the allocations and mutex locks of the thread that renders,
// from its first render to its last: the process callback's whole cycle, the output's and the
// stream's code around the mix and libjack's between two cycles included.
class TCountingRenderSource final : public TInterfacedObject, public IAudioRenderSource {
public:
  explicit TCountingRenderSource(Ref<IAudioRenderSource> iMix) : fMix(std::move(iMix)) {}
  void Prepare(const TAudioFormat& iFormat) override { fMix->Prepare(iFormat); }
  void SetRenderMayWait(bool iMayWait) override { fMix->SetRenderMayWait(iMayWait); }
  void Render(float* oFrames, int iFrameCount) noexcept override {
    if (!fAllocationCounter) {
      fAllocationCounter.emplace();
      fLockCounter.emplace();
    }
    fMix->Render(oFrames, iFrameCount);
    Allocations.store(fAllocationCounter->Count(), std::memory_order_relaxed);
    Locks.store(fLockCounter->Count(), std::memory_order_relaxed);
    Renders.fetch_add(1, std::memory_order_release);
  }
  std::atomic<std::int64_t> Allocations{0}, Locks{0}, Renders{0};

private:
  Ref<IAudioRenderSource> fMix;
  // Made on the rendering thread, and counting there for good: a JACK client's process thread
  // outlives the output.
  std::optional<TAllocationCounter> fAllocationCounter;
  std::optional<TLockCounter> fLockCounter;
};
#endif

struct TJackMixCase {
  const char* Name;
  // Off: the process callback mixes each period itself.
  bool RenderAhead;
};

class MixerJackIntegration : public TMixerStreamsTest, public ::testing::WithParamInterface<TJackMixCase> {
protected:
  TJackTestServer fServer{kJackMixRate, 256};
};

// Thirty-two decoded files, half of them resampled, each with a volume slide or an envelope, play
// through the real mixer on the server at a 256-frame period, mixed ahead by a mixing thread or in
// the process callback itself. In the callback the real-time rule holds for the whole cycle: no
// allocation, no mutex. Whether the mix keeps up is the benchmark's figure (bench_devices), not a
// test's.
TEST_P(MixerJackIntegration, ThirtyTwoDecodedSourcesPlayThroughTheMixer) {
  ASSERT_FALSE(fServer.Name().isEmpty()) << fServer.Error().toStdString();
  const QStringList formats = JackMixFiles();
  QStringList files;
  for (int i = 0; i < 32; ++i) files.append(formats[i % formats.size()]);
  const TPlayoutMixer playout = CreatePlayoutMixer(kJackMixRate, files, kJackMixSeconds);
  ASSERT_NE(Keep(playout.Mixer), 0u);

  TAudioOutputSettings settings;
  settings.Name = QStringLiteral("jack");
  settings.RenderAhead = GetParam().RenderAhead;
  Ref<IAudioRenderSource> mix = MakeRef<TChannelRenderSource>(TAudioRegistry::Instance().Channel(playout.Mixer));
#if defined(TREVALON_ALLOCATION_COUNTER)
  Ref<TCountingRenderSource> counting;
  if (!settings.RenderAhead) {
    counting = MakeRef<TCountingRenderSource>(mix);
    mix = counting;
  }
#endif
  TAudioOutput output(MakeRef<TJackBackend>(fServer.Name()), QStringLiteral("system:playback_1|system:playback_2"),
                      mix, settings);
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
#if defined(TREVALON_ALLOCATION_COUNTER)
  if (counting) {
    EXPECT_GT(counting->Renders.load(), 1);
    EXPECT_EQ(counting->Allocations.load(), 0);
    EXPECT_EQ(counting->Locks.load(), 0);
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(Mixing, MixerJackIntegration,
                         ::testing::Values(TJackMixCase{"AheadOnAMixingThread", true},
                                           TJackMixCase{"InTheProcessCallback", false}),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });
