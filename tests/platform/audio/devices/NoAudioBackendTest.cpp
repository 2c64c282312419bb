#include "TestAudioSources.h"

#include "platform/audio/devices/EAudioDevice.h"
#include "platform/audio/devices/TAudioInput.h"
#include "platform/audio/devices/TAudioOutput.h"
#include "platform/audio/devices/TCapturePushStream.h"
#include "platform/audio/devices/TNoAudioBackend.h"

#include "Classes/Base/TClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {
TAudioOutputSettings NoAudioVirtualOutputSettings() {
  TAudioOutputSettings settings;
  settings.Name = QStringLiteral("NOAUDIO");
  settings.RenderAhead = false;
  return settings;
}
}  // namespace

class NoAudioBackendTest : public ::testing::Test {
protected:
  TTestClock fClock;
  TClockScope fClockScope{fClock};
};

TEST_F(NoAudioBackendTest, ListsOneOutputAndOneInputNamedNoAudio) {
  auto backend = MakeRef<TNoAudioBackend>();
  const auto endpoints = backend->Enumerate();
  ASSERT_EQ(endpoints.size(), 2);
  EXPECT_EQ(endpoints[0].ID, "NOAUDIO");
  EXPECT_EQ(endpoints[0].Direction, adOutput);
  EXPECT_EQ(endpoints[0].Name, "No audio output");
  EXPECT_EQ(endpoints[1].Direction, adInput);
  EXPECT_EQ(endpoints[1].Name, "No audio input");
  EXPECT_EQ(endpoints[1].Format, (TAudioFormat{44100, 2}));
  EXPECT_EQ(endpoints[0].Index, 0);
  EXPECT_EQ(endpoints[1].Index, 0);
}

TEST_F(NoAudioBackendTest, UnknownEndpointIsRefused) {
  auto backend = MakeRef<TNoAudioBackend>();
  TAudioOutput output(backend, QStringLiteral("BASS:1"), MakeRef<TToneSource>(440.0, 0.5f),
                      NoAudioVirtualOutputSettings());
  EXPECT_THROW(output.Start(), EAudioDevice);
  EXPECT_FALSE(output.IsRunning());
}

TEST_F(NoAudioBackendTest, VirtualClockRendersExactlyTheElapsedFrames) {
  auto backend = MakeRef<TNoAudioBackend>(TNoAudioSettings{napVirtualClock});
  auto tone = MakeRef<TToneSource>(440.0, 0.5f);
  TAudioOutput output(backend, QStringLiteral("NOAUDIO"), tone, NoAudioVirtualOutputSettings());
  output.Start();
  EXPECT_EQ(backend->Pump(), 0);
  fClock.Advance(1);
  EXPECT_EQ(backend->Pump(), 44);
  fClock.Advance(9);
  EXPECT_EQ(backend->Pump(), 397);  // 441 frames after 10 ms, whatever the steps
  fClock.Advance(990);
  backend->Pump();
  EXPECT_EQ(output.MixedFrames(), 44100);
  EXPECT_EQ(output.HeardFrames(), 44100);
  EXPECT_EQ(tone->RenderedFrames(), 44100);
  output.Stop();
  fClock.Advance(1000);
  EXPECT_EQ(backend->Pump(), 0);
}

// Between two pumps what is heard is where the clock stands, not where the last pump left off: the
// output's delay is the clock's lead over its pumps, negative, and 0 once pumped or stopped.
TEST_F(NoAudioBackendTest, HeardIsWhereTheClockStandsBetweenPumps) {
  auto backend = MakeRef<TNoAudioBackend>(TNoAudioSettings{napVirtualClock});
  TAudioOutput output(backend, QStringLiteral("NOAUDIO"), MakeRef<TToneSource>(440.0, 0.5f),
                      NoAudioVirtualOutputSettings());
  EXPECT_EQ(backend->OutputDelayFrames(), 0);
  output.Start();
  fClock.Advance(250);
  EXPECT_EQ(output.MixedFrames(), 0);
  EXPECT_EQ(backend->OutputDelayFrames(), -11025);
  EXPECT_EQ(output.LatencyFrames(), -11025);
  EXPECT_EQ(output.HeardFrames(), 11025);
  backend->Pump();
  fClock.Advance(100);
  EXPECT_EQ(output.MixedFrames(), 11025);
  EXPECT_EQ(output.HeardFrames(), 15435);
  backend->Pump();
  EXPECT_EQ(backend->OutputDelayFrames(), 0);
  EXPECT_EQ(output.HeardFrames(), 15435);
  fClock.Advance(100);
  output.Stop();
  EXPECT_EQ(backend->OutputDelayFrames(), 0);
}

// A flush drops what was rendered ahead: the device's next period takes nothing of it, and the
// dropped frames are mixed but never heard.
TEST_F(NoAudioBackendTest, FlushDropsTheRenderedAheadFrames) {
  auto backend = MakeRef<TNoAudioBackend>(TNoAudioSettings{napVirtualClock});
  auto tone = MakeRef<TToneSource>(440.0, 0.5f);
  TAudioOutputSettings settings = NoAudioVirtualOutputSettings();
  settings.RenderAhead = true;
  TAudioOutput output(backend, QStringLiteral("NOAUDIO"), tone, settings);
  output.Start();
  // Start filled the ring; the device has taken nothing yet, so the mixing thread waits.
  const int ahead = output.RingFillFrames();
  ASSERT_GE(ahead, settings.RenderAheadFrames);
  EXPECT_EQ(output.HeardFrames(), 0);
  output.Flush();
  fClock.Advance(10);
  backend->Pump();
  EXPECT_EQ(output.FlushedFrames(), ahead);
  // Heard: only what the period took after the flush (stopped, so that the refill stands still).
  output.Stop();
  EXPECT_LE(output.HeardFrames(), 441);
}

TEST_F(NoAudioBackendTest, TenMinutesOfThreeSourcePlayoutOnTheVirtualClock) {
  auto backend = MakeRef<TNoAudioBackend>(TNoAudioSettings{napVirtualClock});
  auto mixer = MakeRef<TTestMixer>();
  QList<Ref<TToneSource>> tones{MakeRef<TToneSource>(440.0, 0.2f), MakeRef<TToneSource>(660.0, 0.2f),
                                MakeRef<TToneSource>(880.0, 0.2f, 44100 * 180)};
  for (const auto& tone : tones) mixer->Add(tone);
  TAudioOutput output(backend, QStringLiteral("NOAUDIO"), mixer, NoAudioVirtualOutputSettings());
  output.Start();
  // The automation's update cycle: 100 ms steps for ten minutes.
  for (int step = 0; step < 6000; ++step) {
    fClock.Advance(100);
    backend->Pump();
  }
  EXPECT_EQ(output.MixedFrames(), 44100LL * 600);
  EXPECT_EQ(tones[0]->RenderedFrames(), 44100LL * 600);
  EXPECT_TRUE(tones[2]->Ended());
  EXPECT_FALSE(tones[1]->Ended());
}

TEST_F(NoAudioBackendTest, ASourceOfThreeSecondsEndsThreeSecondsAfterTheStart) {
  auto backend = MakeRef<TNoAudioBackend>(TNoAudioSettings{napVirtualClock});
  auto tone = MakeRef<TToneSource>(440.0, 0.5f, 3 * 44100);
  TAudioOutput output(backend, QStringLiteral("NOAUDIO"), tone, NoAudioVirtualOutputSettings());
  output.Start();
  int endedAt = -1;
  for (int ms = 100; ms <= 4000 && endedAt < 0; ms += 100) {
    fClock.Advance(100);
    backend->Pump();
    if (tone->Ended()) endedAt = ms;
  }
  EXPECT_EQ(endedAt, 3000);
}

TEST_F(NoAudioBackendTest, WallClockPaceCatchesUpInBufferSizedSteps) {
  TNoAudioSettings settings;
  settings.BufferMilliseconds = 500;
  settings.UpdateIntervalMilliseconds = 100;
  auto backend = MakeRef<TNoAudioBackend>(settings);
  auto tone = MakeRef<TToneSource>(440.0, 0.5f);
  TAudioOutputSettings outputSettings = NoAudioVirtualOutputSettings();
  TAudioOutput output(backend, QStringLiteral("NOAUDIO"), tone, outputSettings);
  output.Start();
  ASSERT_TRUE(fClock.AwaitWaiters(1));
  EXPECT_EQ(output.MixedFrames(), 0);

  // A stall of two seconds (a suspended machine): each pull catches up by one buffer.
  const std::int64_t buffer = 22050;
  fClock.Advance(2000);
  for (int pull = 1; pull <= 4; ++pull) {
    // The woken thread pulls, then waits again for its interval.
    while (output.MixedFrames() < pull * buffer) std::this_thread::yield();
    ASSERT_TRUE(fClock.AwaitWaiters(1));
    EXPECT_EQ(output.MixedFrames(), pull * buffer);
    fClock.Advance(100);
  }
  // Caught up: 2.4 s have passed, 4 buffers were pulled, the fifth pull takes the remaining 0.4 s.
  while (output.MixedFrames() < 44100 * 24 / 10) std::this_thread::yield();
  ASSERT_TRUE(fClock.AwaitWaiters(1));
  EXPECT_EQ(output.MixedFrames(), 44100 * 24 / 10);
  output.Stop();
}

// An output without render-ahead renders in its pull: on the virtual clock the render may wait for
// decoding (a test's pump is then complete), on the wall clock it never may, for the pull then is
// the device's real-time thread and a source short of audio must play silence, not hold it.
TEST_F(NoAudioBackendTest, OnlyTheVirtualClockLetsTheRenderWait) {
  class TWaitFlagSource final : public TInterfacedObject, public IAudioRenderSource {
  public:
    void Prepare(const TAudioFormat&) override {}
    void SetRenderMayWait(bool iMayWait) override { MayWait = iMayWait ? 1 : 0; }
    void Render(float* oFrames, int iFrameCount) noexcept override {
      std::fill_n(oFrames, static_cast<std::size_t>(iFrameCount) * 2, 0.0f);
    }
    int MayWait = -1;
  };
  for (const auto& [pace, mayWait] : {std::pair{napVirtualClock, 1}, std::pair{napWallClock, 0}}) {
    SCOPED_TRACE(pace == napVirtualClock ? "virtual clock" : "wall clock");
    const auto source = MakeRef<TWaitFlagSource>();
    TAudioOutput output(MakeRef<TNoAudioBackend>(TNoAudioSettings{pace}), QStringLiteral("NOAUDIO"), source,
                        NoAudioVirtualOutputSettings());
    output.Start();
    EXPECT_EQ(source->MayWait, mayWait);
    output.Stop();
  }
}

TEST_F(NoAudioBackendTest, InputDeliversSilenceInTenMillisecondBlocks) {
  auto backend = MakeRef<TNoAudioBackend>(TNoAudioSettings{napVirtualClock});
  auto stream = MakeRef<TCapturePushStream>();
  TAudioInput input(backend, QStringLiteral("NOAUDIO"), stream, TAudioFormat{48000, 1});
  input.Start();
  EXPECT_EQ(input.Format(), (TAudioFormat{44100, 2}));
  EXPECT_EQ(input.PeriodFrames(), 441);  // 10 ms at the rate the device runs at
  fClock.Advance(100);
  backend->Pump();
  EXPECT_EQ(stream->PushedFrames(), 4410);
  std::vector<float> frames(4410 * 2, 1.0f);
  ASSERT_EQ(stream->Read(frames.data(), 4410), 4410);
  EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](float v) { return v == 0.0f; }));
}
