/*
 * Runs mixers over real audio library channels and compares the messages, matrices and samples
 * they produce with exact expectations. The activity tests add and remove sources under plain
 * numbers as handles and read the result from a recording observer, directly on one mixer or
 * through a chain of slave, child and parent. The matrix test asks only for routing data and plays
 * nothing. The tap test renders through the fixture's output and compares the tap's copy with the
 * captured output, frame by frame.
 */
#include "TAudioEngineTest.h"

#include "modules/Audio/BassTools.h"
#include "modules/Audio/TBassMixer.h"
#include "modules/Audio/TBassMixerTap.h"
#include "modules/Audio/TBassNoAudioMixer.h"
#include "support/AudioFixtures.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include <gtest/gtest.h>

#include <vector>

class BassMixer : public TAudioEngineTest {
protected:
  // Waits for pending messages first, since reading earlier could miss some. Nothing clears the
  // observer between calls, so each expected list repeats the messages of the steps before it.
  std::vector<QString> MixerMessages(TRecordingObserver& iObserver) {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    return iObserver.MessageTypes();
  }
};

TEST_F(BassMixer, CountsItsSourcesAndAnnouncesActivity) {
  const Ref<TBassMixer> mixer =
      MakeRef<TBassMixer>(Ref<IInstanceData>(fInstance), fNoAudio->MixerChannel(), 1);
  EXPECT_EQ(mixer->GetChannelCount(), 2);
  EXPECT_EQ(mixer->GetSamplerate(), 44100);
  TRecordingObserver observer{Ref<IInstanceData>(fInstance)};
  mixer->AddObserver(observer.Handle());
  // The number of sources goes 1, 2, 1, 0. Only leaving 0 and returning to 0 send a message, so
  // four calls give two messages.
  mixer->SourceAdded(7);
  mixer->SourceAdded(8);
  mixer->SourceRemoved(8);
  mixer->SourceRemoved(7);
  EXPECT_EQ(MixerMessages(observer), (std::vector<QString>{kMixerActive, kMixerInactive}));
  // A handle added twice stays after one removal; one never added is refused.
  mixer->SourceAdded(9);
  mixer->SourceAdded(9);
  // Handle 9 still counts once here, so no kMixerInactive follows; the refused removal of 10 adds
  // no message either.
  mixer->SourceRemoved(9);
  EXPECT_THROW(mixer->SourceRemoved(10), Exception);
  EXPECT_EQ(MixerMessages(observer), (std::vector<QString>{kMixerActive, kMixerInactive, kMixerActive}));
}

TEST_F(BassMixer, ActivityReachesTheParentOnceAndLeavesWithTheChild) {
  const Ref<TBassMixer> parent =
      MakeRef<TBassMixer>(Ref<IInstanceData>(fInstance), fNoAudio->MixerChannel(), 1);
  TRecordingObserver observer{Ref<IInstanceData>(fInstance)};
  parent->AddObserver(observer.Handle());
  const TAudioHandle subChannel = CreateSubMixer(fNoAudio->MixerChannel(), 0, 2);
  Ref<TBassMixerWithParent> child =
      MakeRef<TBassMixerWithParent>(Ref<IInstanceData>(fInstance), Ref<IBassMixer>(parent), subChannel, 1);
  Ref<TBassSlaveMixer> slave =
      MakeRef<TBassSlaveMixer>(Ref<IInstanceData>(fInstance), Ref<IBassMixer>(child), nullptr);
  // The slave's source reaches the parent through the child. The child's own source then finds the
  // chain already active, so the parent announces nothing new.
  slave->SourceAdded(1);
  child->SourceAdded(2);
  EXPECT_EQ(MixerMessages(observer), std::vector<QString>{kMixerActive});
  slave->SourceRemoved(1);
  child->SourceRemoved(2);
  EXPECT_EQ(MixerMessages(observer), (std::vector<QString>{kMixerActive, kMixerInactive}));
  // A child that goes while active takes its channel out of the parent.
  child->SourceAdded(3);
  // The slave was built on the child, so it is released first. SourceRemoved(3) is never called:
  // the last kMixerInactive has to come from the child's release.
  slave = nullptr;
  child = nullptr;
  EXPECT_EQ(MixerMessages(observer),
            (std::vector<QString>{kMixerActive, kMixerInactive, kMixerActive, kMixerInactive}));
  AudioStreamFree(subChannel);
}

TEST_F(BassMixer, RegionMatrices) {
  const TAudioHandle quad = AudioMixerStreamCreate(44100, 4, asfDecode);
  const Ref<TBassMixer> twoRegions = MakeRef<TBassMixer>(Ref<IInstanceData>(fInstance), quad, 2);
  const TAudioHandle stereo = AudioStreamCreatePush(44100, 2, asfDecode);
  TMixMatrix matrix;
  // 77 is a marker: it shows whether the call wrote the flags or left them alone.
  std::uint32_t flags = 77;
  GetRegionMatrix(*twoRegions, stereo, 1, matrix, flags);
  EXPECT_EQ(flags, std::uint32_t(mifMatrix));
  // One row per output, one column per input: 4 x 2 = 8 values. Region 1 is outputs 2 and 3, so
  // the ones sit at 2 * 2 + 0 = 4 and 3 * 2 + 1 = 7.
  EXPECT_EQ(matrix, (TMixMatrix{0, 0, 0, 0, 1, 0, 0, 1}));
  GetRegionMatrix(*twoRegions, stereo, 0, matrix, flags);
  EXPECT_EQ(flags, 0u);
  // A region the mixer does not have: the flags stay, the matrix is all 0.
  flags = 77;
  GetRegionMatrix(*twoRegions, stereo, 2, matrix, flags);
  EXPECT_EQ(flags, 77u);
  EXPECT_EQ(matrix, TMixMatrix(8, 0.0f));
  const TAudioHandle mono = AudioMixerStreamCreate(44100, 1, asfDecode);
  const Ref<TBassMixer> monoMixer = MakeRef<TBassMixer>(Ref<IInstanceData>(fInstance), mono, 1);
  GetRegionMatrix(*monoMixer, stereo, 0, matrix, flags);
  EXPECT_EQ(flags, std::uint32_t(mifDownmix));
  for (TAudioHandle handle : {stereo, mono, quad}) AudioStreamFree(handle);
}

// A copy that nobody reads never holds up the output it copies: the output renders every frame, the
// copy keeps the first frames that fit and drops and counts the rest. A tap taken off the mixer
// copies nothing more. The reader, back after being away, finds the ring full and plays the cushion
// before the newest frame it kept, then silence.
TEST_F(BassMixer, ATapNobodyReadsDropsAndCountsAndNeverHoldsUpTheOutput) {
  // Non-stop lets the later read return its full length, with silence once the tap has nothing
  // left.
  const TAudioHandle target = AudioMixerStreamCreate(44100, 2, asfDecode | asfFloat | std::uint32_t(mxfNonStop));
  ASSERT_NE(target, 0u);
  {
    const Ref<TBassMixerTap> tap = MakeRef<TBassMixerTap>(target);
    tap->Attach(fNoAudio->MixerChannel());
    EXPECT_EQ(tap->Mixer(), fNoAudio->MixerChannel());
    // Eight seconds outlast the 6000 ms and 1000 ms played below, so the source does not end
    // during the test.
    const Ref<IAudioSource> source = BuildSource(NewItem(8.0), IndexWavPath(int(kRate), 8.0));
    source->Start();
    Play(6000);
    EXPECT_EQ(fCapture.FrameCount(), 6 * kRate);
    const auto capacity = std::int64_t(TBassMixerTap::kCapacitySeconds * double(kRate));
    EXPECT_EQ(tap->DroppedFrames(), 6 * kRate - capacity);
    tap->Detach(fNoAudio->MixerChannel());
    EXPECT_EQ(tap->Mixer(), 0u);
    Play(1000);
    EXPECT_EQ(tap->DroppedFrames(), 6 * kRate - capacity);
    std::vector<float> copy(std::size_t(kRate) * 2);
    ASSERT_EQ(AudioChannelGetData(target, copy.data(), std::uint32_t(copy.size() * sizeof(float))),
              int(copy.size() * sizeof(float)));
    const auto cushion = std::int64_t(TBassMixerTap::kCushionSeconds * double(kRate));
    // Mismatches are counted and checked once, so a shifted copy gives one failure instead of one
    // per frame.
    int wrong = 0;
    for (std::int64_t frame = 0; frame < kRate; ++frame) {
      const bool kept = frame < cushion;
      // The tap was attached before playback, so copy and capture count from the same first frame.
      // Frame 0 of the read maps to capacity - cushion, and frame cushion - 1 to capacity - 1, the
      // newest frame kept.
      const std::int64_t source = capacity - cushion + frame;
      if (copy[std::size_t(frame) * 2] != (kept ? fCapture.Left(source) : 0.0f) ||
          copy[std::size_t(frame) * 2 + 1] != (kept ? fCapture.Right(source) : 0.0f))
        ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    // Makes sure the comparison met real signal: a silent capture would also match a silent copy.
    EXPECT_GT(fCapture.Left(capacity - cushion), 0.0f);
    // Running dry counts once, however long the silence after it lasts.
    EXPECT_EQ(tap->Underruns(), 1);
    source->Stop();
  }
  AudioStreamFree(target);
}
