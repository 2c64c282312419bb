#include "AudioTestHelpers.h"

#include "platform/audio/TAudioSyncPump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace {

struct TSyncRecord {
  TAudioHandle Channel = 0;
  std::vector<std::int64_t> Frames; // channel position (frames) each time the sync ran
  std::vector<std::uint32_t> Data;
  std::int64_t LoopTo = -1;         // bytes: a mixtime sync moves the channel there
};

void RecordingSync(TAudioHandle, TAudioHandle iChannel, std::uint32_t iData, void* iUser) {
  auto* record = static_cast<TSyncRecord*>(iUser);
  record->Frames.push_back(AudioChannelGetPosition(iChannel, apmByte) / 8);
  record->Data.push_back(iData);
  if (record->LoopTo >= 0) AudioChannelSetPosition(iChannel, record->LoopTo, apmByte);
}

class AudioSyncTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Noise on the left only: a slide or loop that mixed up the channels shows.
    fChannel = AudioStreamCreateFile(
        AudioFixturePath(WavFixture(3.0, LeftOnlySource(QStringLiteral("anoisesrc=d=%1:r=%2:seed=3")))),
        asfDecode);
    ASSERT_NE(fChannel, 0u);
  }
  void TearDown() override { AudioStreamFree(fChannel); }
  // Reads in odd block sizes, so that syncs must cut blocks themselves.
  std::vector<float> ReadFrames(std::int64_t iFrames) {
    std::vector<float> all;
    std::vector<float> block(2 * 1000);
    while (static_cast<std::int64_t>(all.size()) < iFrames * 2) {
      const auto want = std::min<std::int64_t>(997, iFrames - static_cast<std::int64_t>(all.size()) / 2);
      const int bytes = AudioChannelGetData(fChannel, block.data(), static_cast<std::uint32_t>(want * 8));
      if (bytes <= 0) break;
      all.insert(all.end(), block.begin(), block.begin() + bytes / 4);
    }
    return all;
  }
  TAudioHandle fChannel = 0;
};

TEST_F(AudioSyncTest, PositionSyncFiresAtItsFrame) {
  TSyncRecord mixtime, queued;
  const std::int64_t at = AudioChannelSeconds2Bytes(fChannel, 1.0);
  ASSERT_EQ(at, 44100 * 8);
  ASSERT_NE(AudioChannelSetSync(fChannel, astPos | astMixtime, at, RecordingSync, &mixtime), 0u);
  ASSERT_NE(AudioChannelSetSync(fChannel, astPos, at, RecordingSync, &queued), 0u);
  ReadFrames(44099);
  EXPECT_TRUE(mixtime.Frames.empty());
  ReadFrames(2);
  EXPECT_EQ(mixtime.Frames, std::vector<std::int64_t>{44100});
  // A queued sync runs on the pump, after the fact.
  EXPECT_TRUE(queued.Frames.empty());
  EXPECT_EQ(AudioSyncPumpDrain(), 1);
  EXPECT_EQ(queued.Frames.size(), 1u);
  // Passing the frame again after a seek fires again.
  ASSERT_TRUE(AudioChannelSetPosition(fChannel, 0, apmByte));
  ReadFrames(50000);
  EXPECT_EQ(mixtime.Frames.size(), 2u);
}

TEST_F(AudioSyncTest, OneTimeAndRemovedSyncs) {
  TSyncRecord once, removed;
  ASSERT_NE(AudioChannelSetSync(fChannel, astPos | astMixtime | astOneTime, 1000 * 8, RecordingSync, &once), 0u);
  const TAudioHandle sync = AudioChannelSetSync(fChannel, astPos, 1000 * 8, RecordingSync, &removed);
  ReadFrames(2000);
  // Removed after firing but before the pump ran: it never runs.
  ASSERT_TRUE(AudioChannelRemoveSync(fChannel, sync));
  EXPECT_FALSE(AudioChannelRemoveSync(fChannel, sync));
  EXPECT_EQ(AudioSyncPumpDrain(), 0);
  ASSERT_TRUE(AudioChannelSetPosition(fChannel, 0, apmByte));
  ReadFrames(2000);
  EXPECT_EQ(once.Frames.size(), 1u);
  EXPECT_TRUE(removed.Frames.empty());
  EXPECT_EQ(AudioChannelSetSync(fChannel, astPos, -8, RecordingSync, &once), 0u);
  EXPECT_EQ(AudioErrorGetCode(), aeIllParam);
}

void CountingSync(TAudioHandle, TAudioHandle, std::uint32_t iData, void* iUser) {
  static_cast<std::vector<std::uint32_t>*>(iUser)->push_back(iData);
}

// The pump's ring delivers its events in order lap after lap, a fill that starts in the middle of
// a lap included, and drops what comes while it is full.
TEST_F(AudioSyncTest, PumpRingKeepsOrderOverLapsAndDropsWhenFull) {
  std::vector<std::uint32_t> delivered;
  const TAudioHandle sync = AudioChannelSetSync(fChannel, astPos, 1000000 * 8, CountingSync, &delivered);
  ASSERT_NE(sync, 0u);
  TAudioSyncPump& pump = TAudioSyncPump::Instance();
  std::uint32_t next = 0;
  for (const std::size_t fill : {std::size_t{1000}, TAudioSyncPump::kCapacity, TAudioSyncPump::kCapacity, std::size_t{1}}) {
    SCOPED_TRACE(fill);
    delivered.clear();
    const std::uint32_t first = next;
    for (std::size_t i = 0; i < fill; ++i) ASSERT_TRUE(pump.Post(CountingSync, sync, fChannel, next++, &delivered));
    const std::uint64_t dropped = pump.DroppedEvents();
    if (fill == TAudioSyncPump::kCapacity) {
      EXPECT_FALSE(pump.Post(CountingSync, sync, fChannel, next, &delivered));
      EXPECT_EQ(pump.DroppedEvents(), dropped + 1);
    }
    ASSERT_EQ(AudioSyncPumpDrain(), static_cast<int>(fill));
    ASSERT_EQ(delivered.size(), fill);
    for (std::size_t i = 0; i < fill; ++i) ASSERT_EQ(delivered[i], first + i);
  }
}

TEST_F(AudioSyncTest, EndSyncFiresOnceAtTheEnd) {
  TSyncRecord end;
  ASSERT_NE(AudioChannelSetSync(fChannel, astEnd | astMixtime, 0, RecordingSync, &end), 0u);
  ReadFrames(200000);
  char byte[8];
  AudioChannelGetData(fChannel, byte, sizeof byte);
  EXPECT_EQ(end.Frames, std::vector<std::int64_t>{3 * 44100});
  EXPECT_EQ(AudioChannelIsActive(fChannel), aasStopped);
}

// A mixtime sync that moves the position loops without a gap: the frames after the loop point are
// the source's frames from the loop start on, sample for sample.
TEST_F(AudioSyncTest, MixtimeLoopIsSampleExact) {
  const std::vector<float> source = ReadFrames(3 * 44100);
  ASSERT_TRUE(AudioChannelSetPosition(fChannel, 0, apmByte));
  TSyncRecord loop;
  loop.LoopTo = AudioChannelSeconds2Bytes(fChannel, 0.2);
  ASSERT_NE(AudioChannelSetSync(fChannel, astPos | astMixtime, AudioChannelSeconds2Bytes(fChannel, 0.5), RecordingSync, &loop), 0u);
  const std::vector<float> looped = ReadFrames(22050 + 2 * 13230 + 100);
  ASSERT_EQ(looped.size(), (22050u + 2 * 13230 + 100) * 2);
  EXPECT_EQ(loop.Frames, (std::vector<std::int64_t>{22050, 22050, 22050}));
  for (std::size_t i = 0; i < looped.size() / 2; ++i) {
    const std::size_t frame = i < 22050 ? i : 8820 + (i - 22050) % 13230;
    ASSERT_EQ(looped[2 * i], source[2 * frame]) << "frame " << i;
    ASSERT_EQ(looped[2 * i + 1], source[2 * frame + 1]) << "frame " << i;
  }
}

TEST_F(AudioSyncTest, MixtimeEndSyncLoopsGapless) {
  const std::vector<float> source = ReadFrames(3 * 44100);
  TSyncRecord loop;
  loop.LoopTo = 100 * 8;
  ASSERT_NE(AudioChannelSetSync(fChannel, astEnd | astMixtime, 0, RecordingSync, &loop), 0u);
  ASSERT_TRUE(AudioChannelSetPosition(fChannel, (3 * 44100 - 50) * 8, apmByte));
  const std::vector<float> frames = ReadFrames(200);
  ASSERT_EQ(frames.size(), 400u);
  EXPECT_EQ(frames[2 * 49], source[2 * (3 * 44100 - 1)]);
  EXPECT_EQ(frames[2 * 50], source[2 * 100]);
  EXPECT_EQ(frames[2 * 199], source[2 * 249]);
}

TEST_F(AudioSyncTest, VolumeSlideEndsWithItsSyncAtTheExactFrame) {
  const std::vector<float> source = ReadFrames(44100);
  ASSERT_TRUE(AudioChannelSetPosition(fChannel, 0, apmByte));
  TSyncRecord slide;
  ASSERT_NE(AudioChannelSetSync(fChannel, astSlide | astMixtime | astOneTime, 0, RecordingSync, &slide), 0u);
  ASSERT_TRUE(AudioChannelSlideAttribute(fChannel, aaVolume, 0.0f, 500));
  EXPECT_TRUE(AudioChannelIsSliding(fChannel, aaVolume));
  const std::vector<float> frames = ReadFrames(44100);
  EXPECT_EQ(slide.Frames, std::vector<std::int64_t>{22050});
  EXPECT_EQ(slide.Data, std::vector<std::uint32_t>{aaVolume});
  EXPECT_FALSE(AudioChannelIsSliding(fChannel, aaVolume));
  float volume = -1;
  ASSERT_TRUE(AudioChannelGetAttribute(fChannel, aaVolume, volume));
  EXPECT_EQ(volume, 0.0f);
  // Linear: half way down at frame 11025, silent from the slide's last frame on; the right channel
  // stays silent all along.
  EXPECT_NEAR(frames[2 * 11024], source[2 * 11024] * 0.5f, 1e-4);
  EXPECT_NE(source[2 * 11024], 0.0f);
  EXPECT_EQ(frames[2 * 22049], 0.0f);
  EXPECT_EQ(frames[2 * 30000], 0.0f);
  for (std::size_t i = 1; i < frames.size(); i += 2) ASSERT_EQ(frames[i], 0.0f) << "frame " << i / 2;
}

TEST_F(AudioSyncTest, SettingTheVolumeStopsASlideSilently) {
  TSyncRecord slide;
  ASSERT_NE(AudioChannelSetSync(fChannel, astSlide | astMixtime, 0, RecordingSync, &slide), 0u);
  ASSERT_TRUE(AudioChannelSlideAttribute(fChannel, aaVolume, 0.0f, 500));
  ReadFrames(1000);
  ASSERT_TRUE(AudioChannelSetAttribute(fChannel, aaVolume, 1.0f));
  ReadFrames(44100);
  EXPECT_TRUE(slide.Frames.empty());
  EXPECT_FALSE(AudioChannelIsSliding(fChannel, aaVolume));
}

} // namespace

namespace {

// The pump delivers a sync whose callback reads the channel (it waits for the reader's lock); the
// reader meanwhile runs a mixtime sync that removes another sync. Removing must not wait for the
// pump, or neither would ever go on.
struct TSyncDeadlockScene {
  TAudioHandle Channel = 0;
  TAudioHandle Removable = 0;
  std::atomic<bool> PumpReads{false};
  std::atomic<bool> Removed{false};
};

void DeadlockPumpReads(TAudioHandle, TAudioHandle iChannel, std::uint32_t, void* iUser) {
  auto* scene = static_cast<TSyncDeadlockScene*>(iUser);
  scene->PumpReads = true;
  float frames[2 * 16];
  AudioChannelGetData(iChannel, frames, sizeof frames);
}

void DeadlockMixtimeRemoves(TAudioHandle, TAudioHandle iChannel, std::uint32_t, void* iUser) {
  auto* scene = static_cast<TSyncDeadlockScene*>(iUser);
  while (!scene->PumpReads) std::this_thread::yield();
  scene->Removed = AudioChannelRemoveSync(iChannel, scene->Removable);
}

void DeadlockNeverRuns(TAudioHandle, TAudioHandle, std::uint32_t, void*) {}

TEST_F(AudioSyncTest, MixtimeCallbackRemovesASyncWhileThePumpWaitsForTheChannel) {
  ASSERT_TRUE(AudioInit());
  TSyncDeadlockScene scene;
  scene.Channel = fChannel;
  scene.Removable = AudioChannelSetSync(fChannel, astPos, 40000 * 8, DeadlockNeverRuns, nullptr);
  ASSERT_NE(AudioChannelSetSync(fChannel, astPos, 500 * 8, DeadlockPumpReads, &scene), 0u);
  ASSERT_NE(AudioChannelSetSync(fChannel, astPos | astMixtime, 20000 * 8, DeadlockMixtimeRemoves, &scene),
            0u);
  // One read over both syncs holds the channel from the first to the second.
  auto reading = std::async(std::launch::async, [this] {
    std::vector<float> frames(2 * 30000);
    return AudioChannelGetData(fChannel, frames.data(),
                               static_cast<std::uint32_t>(frames.size() * sizeof(float)));
  });
  if (reading.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "the mixtime callback and the sync pump wait for each other";
    std::fflush(nullptr);
    std::abort();
  }
  EXPECT_EQ(reading.get(), 30000 * 8);
  EXPECT_TRUE(scene.Removed);
  AudioFree();
  EXPECT_FALSE(AudioChannelRemoveSync(fChannel, scene.Removable));
}

} // namespace
