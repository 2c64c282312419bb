#include "TAllocationCounter.h"
#include "TMixerStreamsTest.h"

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/TAudioRegistry.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"
#include "platform/audio/mixer/TChannelRenderSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#if defined(TREVALON_ALLOCATION_COUNTER)

namespace {

void RealtimeGainDSP(TAudioHandle, TAudioHandle, float* ioFrames, int iFrames, int iChannels, void* iUser) {
  for (int i = 0; i < iFrames * iChannels; ++i) ioFrames[i] *= 0.9f;
  ++*static_cast<std::int64_t*>(iUser);
}

void RealtimeLoopSync(TAudioHandle, TAudioHandle iChannel, std::uint32_t, void* iUser) {
  AudioChannelSetPosition(iChannel, *static_cast<const std::int64_t*>(iUser), apmByte);
}

void RealtimeCountSync(TAudioHandle, TAudioHandle, std::uint32_t, void* iUser) {
  static_cast<std::atomic<int>*>(iUser)->fetch_add(1);
}

}  // namespace

class MixerRealtimeTest : public TMixerStreamsTest {};

// The real-time rule as the code keeps it: the mixing thread of an output allocates nothing over
// 10,000 blocks of a playout with resampled inputs, seeks from a control thread, a mixtime loop,
// a tempo stage (new tempos, one beyond its first range, and new pitches), volume slides and
// envelopes, mixer syncs, starts scheduled at a frame and on another input's position, and DSP
// chains of callbacks and built-in effects on an input and on the mixer.
TEST_F(MixerRealtimeTest, MixingThreadAllocatesNothingOverTenThousandBlocks) {
  constexpr int kMixRate = 48000;
  constexpr int kBlocks = 10000;
  const TAudioHandle mixer = Keep(AudioMixerStreamCreate(kMixRate, 2, mxfNonStop));
  // Two 44.1 kHz inputs (resampled), one at the mixer's rate.
  const TAudioHandle indexed = Keep(AudioStreamCreateFile(IndexWavPath(44100, 30.0), asfDecode));
  const TAudioHandle stretched = Keep(AudioStreamCreateFile(
      MixerWavFixture(QStringLiteral("sine=frequency=660:duration=%1:sample_rate=%2"), 30.0), asfDecode));
  TAudioFixture sameRate;
  sameRate.SampleRate = kMixRate;
  sameRate.Seconds = 30.0;
  sameRate.Source = QStringLiteral("anoisesrc=d=%1:r=%2:seed=5:a=0.3");
  sameRate.EncoderArguments = {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")};
  const TAudioHandle enveloped = Keep(AudioStreamCreateFile(AudioFixturePath(sameRate), asfDecode));

  ASSERT_EQ(AudioTempoCreate(stretched, asfDecode), stretched);
  ASSERT_TRUE(AudioChannelSetAttribute(stretched, aaTempo, 20.0f));
  const std::int64_t loopStart = 44100 * 8;
  ASSERT_NE(AudioChannelSetSync(stretched, astPos | astMixtime, 10 * 44100 * 8, RealtimeLoopSync,
                                const_cast<std::int64_t*>(&loopStart)),
            0u);
  std::int64_t inputDSPBlocks = 0, mixerDSPBlocks = 0;
  ASSERT_NE(AudioChannelSetDSP(indexed, RealtimeGainDSP, &inputDSPBlocks, 2), 0u);
  ASSERT_NE(AudioChannelSetFX(indexed, afxCompressor2, 1), 0u);
  const TAudioHandle echo = AudioChannelSetFX(indexed, afxEcho4, 0);
  TAudioFXEcho4 echoParameters;
  echoParameters.DryMix = 1.0f;
  echoParameters.WetMix = 0.3f;
  echoParameters.DelaySeconds = 0.1f;
  ASSERT_TRUE(AudioFXSetParameters(echo, &echoParameters));
  ASSERT_NE(AudioChannelSetDSP(mixer, RealtimeGainDSP, &mixerDSPBlocks, 0), 0u);
  ASSERT_NE(AudioChannelSetFX(mixer, afxDamp, -1), 0u);

  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, indexed, mifBuffer));
  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, stretched, mifDownmix));
  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, enveloped, mifMatrix));
  const float swap[] = {0, 1, 1, 0};
  ASSERT_TRUE(AudioMixerChannelSetMatrix(enveloped, swap));
  std::vector<TAudioMixerNode> nodes;
  for (int node = 0; node < 60; ++node)
    nodes.push_back({std::int64_t(node) * kMixRate / 2 * 8, node % 2 ? 0.2f : 0.8f});
  ASSERT_TRUE(
      AudioMixerChannelSetEnvelope(enveloped, ameVolume, nodes.data(), static_cast<int>(nodes.size())));
  std::atomic<int> mixerSyncs{0};
  ASSERT_NE(AudioMixerChannelSetSync(indexed, astPos | astMixtime, 44100 * 8, RealtimeCountSync, &mixerSyncs),
            0u);
  ASSERT_NE(AudioMixerChannelSetSync(enveloped, astPos, kMixRate * 8, RealtimeCountSync, &mixerSyncs), 0u);
  ASSERT_NE(AudioMixerChannelSetSync(enveloped, astSlide | astMixtime, 0, RealtimeCountSync, &mixerSyncs),
            0u);
  // One input starts where the stretched one first reaches 9 s, another on the mixer's frame of 5 s.
  const TAudioHandle triggered = Keep(AudioStreamCreateFile(IndexWavPath(44100, 5.0), asfDecode));
  const TAudioHandle timed = Keep(AudioStreamCreateFile(IndexWavPath(44100, 5.0), asfDecode));
  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, triggered, mifPause));
  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, timed, mifPause));
  ASSERT_TRUE(AudioMixerChannelStartWith(triggered, stretched, 9 * 44100 * 8));
  ASSERT_TRUE(AudioMixerChannelStartAt(timed, 5 * kMixRate * 8));

  auto render = MakeRef<TChannelRenderSource>(TAudioRegistry::Instance().Channel(mixer));
  render->Prepare(TAudioFormat{kMixRate, 2});
  std::atomic<int> blocks{0};
  std::int64_t allocations = -1;
  float loudest = 0.0f;
  {
    // The counter itself counts.
    TAllocationCounter probe;
    void* (*volatile allocate)(std::size_t) = std::malloc;
    std::free(allocate(16));
    ASSERT_EQ(probe.Count(), 1);
  }
  std::thread mixing([&] {
    std::vector<float> out(2 * 256);
    TAllocationCounter counter;
    for (int block = 0; block < kBlocks; ++block) {
      render->Render(out.data(), 256);
      for (float sample : out) loudest = std::max(loudest, std::abs(sample));
      blocks.store(block + 1, std::memory_order_release);
    }
    allocations = counter.Count();
  });
  // The control side meanwhile: seeks (through the mixer and of a channel), slides, new tempo and
  // effect settings.
  std::mt19937 random(5);
  for (int step = 1; step <= 20; ++step) {
    while (blocks.load(std::memory_order_acquire) < step * kBlocks / 21) std::this_thread::yield();
    EXPECT_TRUE(AudioMixerChannelSetPosition(indexed, std::int64_t(random() % (25 * 44100)) * 8, apmByte));
    EXPECT_TRUE(AudioChannelSetPosition(enveloped, std::int64_t(random() % (25 * kMixRate)) * 8, apmByte));
    EXPECT_TRUE(AudioChannelSlideAttribute(enveloped, aaVolume, step % 2 ? 0.3f : 1.0f, 200));
    EXPECT_TRUE(AudioChannelSetAttribute(stretched, aaTempo, step == 10 ? 300.0f : 10.0f + float(step)));
    if (step % 5 == 0) {
      EXPECT_TRUE(AudioChannelSetAttribute(stretched, aaTempoPitch, float(step % 7) - 3.0f));
    }
    echoParameters.Feedback = 0.01f * float(step);
    EXPECT_TRUE(AudioFXSetParameters(echo, &echoParameters));
  }
  mixing.join();
  EXPECT_EQ(allocations, 0);
  // The loop renders far ahead of real time, and on a loaded machine the inputs' decoder threads fall
  // behind it: a stalled input stays silent while the mixer goes on, so the leader may not have
  // reached the trigger's position yet, or a started input's first audio may not have come (the
  // leader, stalled for most of the loop, once had not reached 9 s). The mixing goes on here,
  // leaving the decoders room, until the mixer and both waiting inputs have played.
  std::vector<float> rest(2 * 256);
  const std::int64_t wantedBytes = std::int64_t(kBlocks) * 256 * 8;
  const auto played = [&] {
    return AudioChannelGetPosition(mixer, apmByte) >= wantedBytes &&
           AudioMixerChannelGetPosition(triggered, apmByte) > 0 && AudioMixerChannelGetPosition(timed, apmByte) > 0;
  };
  for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
       !played() && std::chrono::steady_clock::now() < deadline;) {
    render->Render(rest.data(), 256);
    std::this_thread::yield();
  }
  EXPECT_GT(AudioMixerChannelGetPosition(triggered, apmByte), 0);
  EXPECT_GT(AudioMixerChannelGetPosition(timed, apmByte), 0);
  EXPECT_GT(inputDSPBlocks, 0);
  EXPECT_GT(mixerDSPBlocks, 0);
  EXPECT_GT(loudest, 0.0f);
}

#endif
