/*
 * Plays decoded WAV fixtures through a mixer and an output on a virtual clock, then checks frame
 * counts, sync positions and samples exactly. Decoding channels are plugged into a mixer at byte
 * offsets, a TChannelRenderSource pulls the mix, and a TAudioOutput feeds it to the backend. Time
 * passes only when a test advances the clock, and the backend must then be pumped to render what
 * has come due.
 */
#include "TMixerStreamsTest.h"

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/TAudioRegistry.h"
#include "platform/audio/devices/TAudioOutput.h"
#include "platform/audio/devices/TNoAudioBackend.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"
#include "platform/audio/mixer/TChannelMixSource.h"
#include "platform/audio/mixer/TChannelRenderSource.h"
#include "platform/audio/mixer/TMixSourceChannel.h"
#include "platform/audio/mixer/TMixerLinks.h"

#include "Classes/Base/TClock.h"
#include "Classes/Base/TInterfacedObject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

constexpr std::int64_t kPlayoutRate = 44100;

// The frequency is filled in before the second literal is joined on: arg() replaces every %1 it
// finds, so joining first would put the frequency into the duration too. The remaining %1 and %2
// go to MixerWavFixture unfilled.
QString PlayoutFixture(double iFrequency, double iSeconds, int iChannels) {
  return MixerWavFixture(
      QStringLiteral("sine=frequency=%1:").arg(iFrequency) + QStringLiteral("duration=%1:sample_rate=%2"),
      iSeconds, iChannels);
}

// Keeps everything the device renders, for sample-exact expectations.
class TRecordingRenderSource final : public TInterfacedObject, public IAudioRenderSource {
public:
  explicit TRecordingRenderSource(Ref<IAudioRenderSource> iInner) : fInner(std::move(iInner)) {}
  void Prepare(const TAudioFormat& iFormat) override {
    fChannels = iFormat.Channels;
    fInner->Prepare(iFormat);
  }
  void SetRenderMayWait(bool iMayWait) override { fInner->SetRenderMayWait(iMayWait); }
  void Render(float* oFrames, int iFrameCount) noexcept override {
    fInner->Render(oFrames, iFrameCount);
    // Copied after the inner render, when the buffer holds the mix. Samples are interleaved, so a
    // block is frames times the channel count that Prepare stored.
    Frames.insert(Frames.end(), oFrames, oFrames + std::ptrdiff_t(iFrameCount) * fChannels);
  }
  std::vector<float> Frames;

private:
  Ref<IAudioRenderSource> fInner;
  int fChannels = 2;
};

void PlayoutNoteMixerFrame(std::uint32_t, TMixSyncContext& ioContext, void* iUser) {
  static_cast<std::vector<std::int64_t>*>(iUser)->push_back(ioContext.MixerFrame());
}

void PlayoutCountSync(TAudioHandle, TAudioHandle, std::uint32_t, void* iUser) { ++*static_cast<int*>(iUser); }

// Reads with a single call into 1,048,576 floats, about 11.9 s of stereo at 44100 Hz; a longer
// file would be cut off there. A negative result counts as zero bytes and gives an empty vector.
std::vector<float> PlayoutDecodeAll(const QString& iPath) {
  const TAudioHandle channel = AudioStreamCreateFile(iPath, asfDecode);
  std::vector<float> all(1 << 20);
  const int bytes = AudioChannelGetData(channel, all.data(), static_cast<std::uint32_t>(all.size() * 4));
  AudioStreamFree(channel);
  all.resize(static_cast<std::size_t>(std::max(bytes, 0)) / 4);
  return all;
}

}  // namespace

class MixerPlayoutTest : public TMixerStreamsTest {
protected:
  TAudioOutputSettings VirtualOutput(int iPeriod) const {
    TAudioOutputSettings settings;
    settings.Name = QStringLiteral("NOAUDIO");
    settings.PeriodFrames = iPeriod;
    settings.RenderAhead = false;
    return settings;
  }

  // Declaration order matters: the scope refers to the clock, so the clock is built before it and
  // destroyed after it.
  TTestClock fClock;
  TClockScope fClockScope{fClock};
  Ref<TNoAudioBackend> fBackend = MakeRef<TNoAudioBackend>(TNoAudioSettings{napVirtualClock});
};

// Three decoded items of 200 s back to back, the way a playlist plays out for ten minutes.
TEST_F(MixerPlayoutTest, TenMinutesOfThreeDecodedItemsWithAPositionSyncOnItsFrame) {
  const TAudioHandle mixer = Keep(AudioMixerStreamCreate(kPlayoutRate, 2, mxfEnd));
  std::vector<TAudioHandle> items;
  for (int i = 0; i < 3; ++i) {
    items.push_back(Keep(AudioStreamCreateFile(PlayoutFixture(440.0 + 110.0 * i, 200.0, 1), asfDecode)));
    // Start offsets are in the mixer's bytes, 8 for a stereo float frame: item 1 starts at 200 *
    // 44100 * 8 = 70,560,000.
    const std::int64_t start = i * 200 * kPlayoutRate * 8;
    ASSERT_TRUE(AudioMixerStreamAddChannelEx(mixer, items.back(), mifDownmix | mifBuffer, start, 0));
  }
  // A sync 30 s into the second item fires on mixer frame 230 s, whatever the device period.
  std::vector<std::int64_t> fired;
  const TMixerLinks::TPlug second = *TMixerLinks::Instance().Find(items[1]);
  // This position is in source frames, unlike the byte position of the sync below.
  second.Mixer->As<TMixer>()->SetSync(*second.Source, mskPosition, 30 * kPlayoutRate, false, PlayoutNoteMixerFrame,
                                      &fired);
  int queued = 0;
  // The items are mono, so their positions take 4 bytes a frame, not the mixer's 8. The count is
  // checked only after AudioSyncPumpDrain.
  ASSERT_NE(AudioMixerChannelSetSync(items[2], astPos, 10 * kPlayoutRate * 4, PlayoutCountSync, &queued), 0u);

  TAudioOutput output(fBackend, QStringLiteral("NOAUDIO"),
                      MakeRef<TChannelRenderSource>(TAudioRegistry::Instance().Channel(mixer)), VirtualOutput(441));
  output.Start();
  const auto begin = std::chrono::steady_clock::now();
  // 6000 steps of 100 ms make 600 s; each step is 4410 frames, exactly ten periods of 441.
  for (int step = 0; step < 6000; ++step) {
    fClock.Advance(100);
    fBackend->Pump();
  }
  const auto wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  RecordProperty("WallSeconds", std::to_string(wall));
  EXPECT_EQ(output.MixedFrames(), 600 * kPlayoutRate);
  // The last item's end shows when the mixer next asks it for more.
  fClock.Advance(100);
  fBackend->Pump();
  output.Stop();

  EXPECT_EQ(fired, std::vector<std::int64_t>{230 * kPlayoutRate});
  AudioSyncPumpDrain();
  EXPECT_EQ(queued, 1);
  for (TAudioHandle item : items) EXPECT_EQ(AudioChannelIsActive(item), aasStopped);
  EXPECT_EQ(AudioChannelIsActive(mixer), aasStopped);
  EXPECT_EQ(AudioMixerChannelGetPosition(items[2], apmByte), 200 * kPlayoutRate * 4);
}

TEST_F(MixerPlayoutTest, TwoDecodedItemsSegueWithoutGapOrOverlap) {
  const QString first = PlayoutFixture(440.0, 1.0, 2), second = PlayoutFixture(660.0, 1.0, 2);
  std::vector<float> expected = PlayoutDecodeAll(first);
  const std::vector<float> tail = PlayoutDecodeAll(second);
  // One second of stereo is 88,200 floats. The second item's start offset relies on this length.
  ASSERT_EQ(expected.size(), std::size_t(kPlayoutRate) * 2);
  expected.insert(expected.end(), tail.begin(), tail.end());

  const TAudioHandle mixer = Keep(AudioMixerStreamCreate(kPlayoutRate, 2, mxfNonStop));
  ASSERT_TRUE(AudioMixerStreamAddChannelEx(mixer, Keep(AudioStreamCreateFile(first, asfDecode)), 0, 0, 0));
  ASSERT_TRUE(AudioMixerStreamAddChannelEx(mixer, Keep(AudioStreamCreateFile(second, asfDecode)), 0,
                                           kPlayoutRate * 8, 0));
  auto recorder =
      MakeRef<TRecordingRenderSource>(MakeRef<TChannelRenderSource>(TAudioRegistry::Instance().Channel(mixer)));
  // With 333 frames a period the join at frame 44100 falls inside a block, 144 frames into the
  // 133rd, so the segue is tested away from a block boundary.
  TAudioOutput output(fBackend, QStringLiteral("NOAUDIO"), recorder, VirtualOutput(333));
  output.Start();
  fClock.Advance(2500);
  fBackend->Pump();
  output.Stop();
  // 2.5 s is 110,250 frames or 220,500 floats, including the 27 frames left over after 331 whole
  // periods. It must hold before the iterators below are formed: the items take 176,400 floats and
  // leave 44,100 of silence.
  ASSERT_EQ(recorder->Frames.size(), std::size_t(kPlayoutRate) * 2 * 5 / 2);
  const std::vector<float> played(recorder->Frames.begin(), recorder->Frames.begin() + std::ptrdiff_t(expected.size()));
  EXPECT_EQ(played, expected);
  // After both items: the non-stop mixer's silence.
  EXPECT_EQ(std::vector<float>(recorder->Frames.begin() + std::ptrdiff_t(expected.size()), recorder->Frames.end()),
            std::vector<float>(std::size_t(kPlayoutRate), 0.0f));
}
