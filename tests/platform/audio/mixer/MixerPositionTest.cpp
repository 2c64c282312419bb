#include "TMixerStreamsTest.h"

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

// A mixer input's position is its source's position, whatever moved the source: a seek before it
// was plugged in, a mixtime loop, a tempo stage, a resampler, seeks while the mixer renders. The
// sources are index files (every frame carries its own number), so each rendered frame shows where
// it came from.
namespace {

constexpr int kIndexRate = 44100;

// Up to iFrames frames of a mixer channel by GetData in blocks of iBlock.
std::vector<float> PositionReadMixer(TAudioHandle iMixer, int iFrames, int iBlock) {
  std::vector<float> all, block(std::size_t(iBlock) * 2);
  while (static_cast<int>(all.size()) / 2 < iFrames) {
    const int want = std::min(iBlock, iFrames - static_cast<int>(all.size()) / 2);
    const int bytes = AudioChannelGetData(iMixer, block.data(), static_cast<std::uint32_t>(want * 8));
    if (bytes <= 0) break;
    all.insert(all.end(), block.begin(), block.begin() + bytes / 4);
  }
  return all;
}

// Which source frames a render of an index file holds, frame by frame (-2 for a frame whose
// channels do not belong together).
std::vector<std::int64_t> PositionFramesOf(const std::vector<float>& iRender) {
  std::vector<std::int64_t> frames;
  for (std::size_t i = 0; i + 1 < iRender.size(); i += 2)
    frames.push_back(iRender[i] == -iRender[i + 1] ? IndexFrame(iRender[i]) : -2);
  return frames;
}

std::vector<std::int64_t> PositionRun(std::int64_t iFirst, std::int64_t iCount) {
  std::vector<std::int64_t> frames(static_cast<std::size_t>(iCount));
  for (std::int64_t i = 0; i < iCount; ++i) frames[static_cast<std::size_t>(i)] = iFirst + i;
  return frames;
}

struct TPositionSyncLog {
  std::vector<std::int64_t> ChannelFrames;  // the channel's position when the sync ran
  std::int64_t LoopTo = -1;                 // bytes: the sync moves the channel there
};

void PositionLogSync(TAudioHandle, TAudioHandle iChannel, std::uint32_t, void* iUser) {
  auto* log = static_cast<TPositionSyncLog*>(iUser);
  log->ChannelFrames.push_back(AudioChannelGetPosition(iChannel, apmByte) / 8);
  if (log->LoopTo >= 0) AudioChannelSetPosition(iChannel, log->LoopTo, apmByte);
}

}  // namespace

class MixerPositionTest : public TMixerStreamsTest {
protected:
  TAudioHandle IndexChannel(double iSeconds = 3.0) {
    return Keep(AudioStreamCreateFile(IndexWavPath(kIndexRate, iSeconds), asfDecode));
  }
  TAudioHandle Mixer(int iRate = kIndexRate) {
    return Keep(AudioMixerStreamCreate(iRate, 2, std::uint32_t(mxfNonStop) | asfDecode));
  }
};

TEST_F(MixerPositionTest, ChannelSeekedBeforePluggingInReportsAndSyncsOnItsOwnFrames) {
  const TAudioHandle mixer = Mixer();
  const TAudioHandle channel = IndexChannel();
  ASSERT_TRUE(AudioChannelSetPosition(channel, kIndexRate * 8, apmByte));
  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, channel, 0));
  TPositionSyncLog log;
  ASSERT_NE(AudioMixerChannelSetSync(channel, astPos | astMixtime, (kIndexRate + kIndexRate / 10) * 8,
                                     PositionLogSync, &log),
            0u);
  const std::vector<float> render = PositionReadMixer(mixer, kIndexRate / 2, 997);
  EXPECT_EQ(PositionFramesOf(render), PositionRun(kIndexRate, kIndexRate / 2));
  EXPECT_EQ(AudioMixerChannelGetPosition(channel, apmByte), (kIndexRate + kIndexRate / 2) * 8);
  EXPECT_EQ(log.ChannelFrames, std::vector<std::int64_t>{kIndexRate + kIndexRate / 10});
}

TEST_F(MixerPositionTest, MixtimeLoopOfTheChannelKeepsThePositionAndFiresMixerSyncsOnEveryPass) {
  const TAudioHandle mixer = Mixer();
  const TAudioHandle channel = IndexChannel();
  TPositionSyncLog loop, quarter;
  loop.LoopTo = 0;
  ASSERT_NE(AudioChannelSetSync(channel, astPos | astMixtime, kIndexRate * 8, PositionLogSync, &loop), 0u);
  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, channel, 0));
  ASSERT_NE(
      AudioMixerChannelSetSync(channel, astPos | astMixtime, kIndexRate / 4 * 8, PositionLogSync, &quarter),
      0u);
  const std::vector<float> render = PositionReadMixer(mixer, kIndexRate * 3 / 2, 1000);
  std::vector<std::int64_t> expected = PositionRun(0, kIndexRate);
  const std::vector<std::int64_t> second = PositionRun(0, kIndexRate / 2);
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(PositionFramesOf(render), expected);
  EXPECT_EQ(quarter.ChannelFrames, (std::vector<std::int64_t>{kIndexRate / 4, kIndexRate / 4}));
  EXPECT_EQ(AudioMixerChannelGetPosition(channel, apmByte), kIndexRate / 2 * 8);
}

// A tempo stage stretches what the mixer takes; the position stays the file's.
TEST_F(MixerPositionTest, TempoChannelReportsTheFilesPosition) {
  const TAudioHandle mixer = Mixer();
  const TAudioHandle channel = IndexChannel();
  ASSERT_EQ(AudioTempoCreate(channel, asfDecode), channel);
  ASSERT_TRUE(AudioChannelSetAttribute(channel, aaTempo, 50.0f));
  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, channel, 0));
  PositionReadMixer(mixer, kIndexRate, 1000);
  const std::int64_t position = AudioMixerChannelGetPosition(channel, apmByte);
  EXPECT_EQ(position, AudioChannelGetPosition(channel, apmByte));
  // 1.5 s of the file in 1 s of output, and the stretcher's window ahead of that.
  EXPECT_GE(position, kIndexRate * 3 / 2 * 8);
  EXPECT_LT(position, kIndexRate * 17 / 10 * 8);
}

// Through a resampler the position is the source frame being heard out of it, not the ones read
// ahead into its filter; a seek or a loop of the source shows at once.
TEST_F(MixerPositionTest, ResampledInputReportsTheSourceFrameAtItsOutput) {
  const TAudioHandle mixer = Mixer(48000);
  const TAudioHandle channel = IndexChannel();
  TPositionSyncLog loop, quarter;
  loop.LoopTo = 0;
  ASSERT_NE(AudioChannelSetSync(channel, astPos | astMixtime, 2 * kIndexRate * 8, PositionLogSync, &loop),
            0u);
  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, channel, 0));
  ASSERT_NE(
      AudioMixerChannelSetSync(channel, astPos | astMixtime, kIndexRate / 4 * 8, PositionLogSync, &quarter),
      0u);
  PositionReadMixer(mixer, 48000, 1000);
  EXPECT_NEAR(AudioMixerChannelGetPosition(channel, apmByte) / 8, kIndexRate, 1);
  ASSERT_TRUE(AudioMixerChannelSetPosition(channel, kIndexRate / 2 * 8, apmByte));
  EXPECT_EQ(AudioMixerChannelGetPosition(channel, apmByte), kIndexRate / 2 * 8);
  PositionReadMixer(mixer, 48000 * 2, 1000);  // to the loop at 2 s and 0.5 s past it
  EXPECT_NEAR(AudioMixerChannelGetPosition(channel, apmByte) / 8, kIndexRate / 2, 1);
  EXPECT_EQ(quarter.ChannelFrames.size(), 2u);  // the first pass, then after the loop
}

// Seeks from a control thread while another thread renders: the seek lands at a block's start
// (at the latest in the block after the call returned), the frames after it follow on without a
// gap, and the position the mixer reports is the source frame that comes next.
TEST_F(MixerPositionTest, SeeksWhileRenderingReachTheRenderTogetherWithTheirPosition) {
  constexpr int kBlock = 441;
  const TAudioHandle mixer = Mixer();
  const TAudioHandle channel = IndexChannel(20.0);
  constexpr std::int64_t kFileFrames = 20 * kIndexRate;
  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, channel, 0));

  std::mutex lock;
  std::condition_variable changed;
  bool waiting = false, stop = false;
  std::size_t limit = 0;  // the render renders up to here, then waits
  std::vector<std::int64_t> rendered;
  std::thread render([&] {
    std::unique_lock guard(lock);
    for (;;) {
      waiting = true;
      changed.notify_all();
      changed.wait(guard, [&] { return stop || rendered.size() < limit; });
      waiting = false;
      if (stop) break;
      guard.unlock();
      const std::vector<std::int64_t> frames = PositionFramesOf(PositionReadMixer(mixer, kBlock, kBlock));
      guard.lock();
      rendered.insert(rendered.end(), frames.begin(), frames.end());
    }
  });
  const auto renderUntil = [&](std::size_t iFrames) {
    std::unique_lock guard(lock);
    limit = iFrames;
    changed.notify_all();
    changed.wait(guard, [&] { return waiting && rendered.size() >= iFrames; });
  };
  const auto renderedFrames = [&] {
    std::lock_guard guard(lock);
    return rendered.size();
  };
  std::mt19937 random(19);
  int misplaced = 0, broken = 0;
  for (int seek = 0; seek < 200; ++seek) {
    renderUntil(0);
    {
      std::lock_guard guard(lock);
      rendered.clear();
    }
    renderUntil(static_cast<std::size_t>(random() % 3) * kBlock);
    {
      // The seek below runs while the render renders on.
      std::lock_guard guard(lock);
      limit = 400 * kBlock;
    }
    changed.notify_all();
    const auto target = static_cast<std::int64_t>(random() % (18 * kIndexRate));
    const std::size_t calledAt = renderedFrames();
    ASSERT_TRUE(AudioMixerChannelSetPosition(channel, target * 8, apmByte));
    const std::size_t returnedAt = renderedFrames();
    renderUntil(returnedAt + 3 * kBlock);
    std::lock_guard guard(lock);
    // It landed on a block's start after the call began, at the latest on the first block that
    // started after it returned: the first frame there that does not follow on the one before.
    auto landed = rendered.begin() + static_cast<std::ptrdiff_t>(calledAt);
    while (landed != rendered.end() &&
           (*landed != target || (landed != rendered.begin() && landed[-1] == target - 1)))
      ++landed;
    const std::ptrdiff_t landedAt = landed - rendered.begin();
    if (landed == rendered.end() || landedAt % kBlock != 0 ||
        landedAt > static_cast<std::ptrdiff_t>(returnedAt) + kBlock) {
      ++misplaced;
      continue;
    }
    // A slow seek call lets the render run on to the file's end, after which it renders silence.
    const auto expected = [&](std::int64_t iFrame) { return iFrame < kFileFrames ? iFrame : -1; };
    for (auto frame = landed; frame != rendered.end(); ++frame)
      if (*frame != expected(target + (frame - landed))) ++broken;
    const std::int64_t next = rendered.back() < 0 ? kFileFrames : rendered.back() + 1;
    if (AudioMixerChannelGetPosition(channel, apmByte) / 8 != next) ++misplaced;
  }
  {
    std::lock_guard guard(lock);
    stop = true;
  }
  changed.notify_all();
  render.join();
  EXPECT_EQ(misplaced, 0);
  EXPECT_EQ(broken, 0);
}

// Position and length queries never hold up the render: while three threads poll, every frame of
// the render is the next source frame.
TEST_F(MixerPositionTest, PollingPositionAndLengthNeverSilencesAPlayingInput) {
  const TAudioHandle mixer = Mixer();
  const TAudioHandle channel = IndexChannel(10.0);
  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, channel, mifBuffer));
  std::atomic<bool> stop{false};
  std::vector<std::thread> pollers;
  for (int i = 0; i < 3; ++i) {
    pollers.emplace_back([&] {
      while (!stop.load()) {
        AudioChannelGetPosition(channel, apmByte);
        AudioChannelGetLength(channel, apmByte);
        AudioMixerChannelGetPosition(channel, apmByte);
      }
    });
  }
  std::vector<std::int64_t> frames;
  for (int block = 0; block < 2000; ++block) {
    // Mixing reads its inputs with TryRead: a poller holding the channel would cost a silent block.
    const std::vector<std::int64_t> part = PositionFramesOf(PositionReadMixer(mixer, 128, 128));
    frames.insert(frames.end(), part.begin(), part.end());
  }
  stop = true;
  for (std::thread& poller : pollers) poller.join();
  EXPECT_EQ(frames, PositionRun(0, 2000 * 128));
}
