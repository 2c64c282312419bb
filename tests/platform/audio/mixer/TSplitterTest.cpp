#include "TBufferSource.h"
#include "Classes/Base/ERangeError.h"
#include "platform/audio/mixer/TPushStream.h"
#include "platform/audio/mixer/TSplitter.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

namespace {

std::vector<float> CountingFrames(int iFrom, int iFrames, int iChannels) {
  std::vector<float> frames(std::size_t(iFrames) * iChannels);
  for (int f = 0; f < iFrames; ++f)
    for (int c = 0; c < iChannels; ++c) frames[std::size_t(f) * iChannels + c] = float(iFrom + f + 1000 * c);
  return frames;
}

TEST(PushStream, DeliversWhatWasPutAndEndsAfterTheEndMark) {
  TPushStream stream(48000, 2, 8);
  const std::vector<float> data = CountingFrames(0, 5, 2);
  EXPECT_EQ(stream.Put(data.data(), 5), 5);
  std::vector<float> out(16);
  EXPECT_EQ(stream.Read(out.data(), 3), 3);
  EXPECT_EQ(stream.Put(data.data(), 5), 5);  // wraps around the ring
  EXPECT_EQ(stream.Put(data.data(), 5), 1);  // the rest does not fit
  EXPECT_EQ(stream.DroppedFrames(), 4);
  EXPECT_EQ(stream.Read(out.data(), 8), 8);
  EXPECT_EQ(out[2 * 2], 0.0f);  // frames 3, 4 of the first put, then the second put from its start
  EXPECT_EQ(stream.Read(out.data(), 8), 0);
  EXPECT_FALSE(stream.Ended());  // a stall, not an end
  stream.EndOfData();
  EXPECT_TRUE(stream.Ended());
}

// A stream with a cushion (a copy of an output on another clock) never stalls its reader: it gives
// silence until it holds the cushion, plays on from there and, once it ran dry, waits for the
// cushion again; each time it runs dry while playing counts.
TEST(PushStream, WithACushionItPlaysSilenceUntilTheCushionIsThereAndAgainAfterRunningDry) {
  TPushStream stream(48000, 1, 16, 4);
  EXPECT_FALSE(stream.Stalled());
  struct TStep {
    int Put;             // frames put before the read, counting on from the last put
    int Read;            // frames asked for
    int FirstSilent;     // frames of data the read gives before its silence
    std::int64_t Underruns;
  };
  int next = 1;
  for (const TStep& step : {TStep{3, 2, 0, 0},    // 3 of a cushion of 4: silence
                            TStep{1, 2, 2, 0},    // 4: plays frames 1 and 2
                            TStep{0, 3, 2, 1},    // 3, 4, then dry: silence, counted
                            TStep{2, 2, 0, 1},    // 2 of 4 again: silence
                            TStep{2, 4, 4, 1},    // 4: plays on without a gap
                            TStep{16, 2, 2, 1}}) { // a full ring: on from 4 before the newest
    SCOPED_TRACE(next);
    std::vector<float> put(std::size_t(step.Put));
    std::iota(put.begin(), put.end(), float(next));
    next += step.Put;
    ASSERT_EQ(stream.Put(put.data(), step.Put), step.Put);
    std::vector<float> out(std::size_t(step.Read), -1.0f);
    // The newest frame put is next - 1; a full ring is read from a cushion before it.
    const auto first = static_cast<float>(step.Put == 16 ? next - 4 : stream.Position() + 1);
    EXPECT_EQ(stream.Read(out.data(), step.Read), step.Read);
    for (int frame = 0; frame < step.Read; ++frame)
      EXPECT_EQ(out[std::size_t(frame)], frame < step.FirstSilent ? first + float(frame) : 0.0f) << frame;
    EXPECT_EQ(stream.Underruns(), step.Underruns);
  }
  EXPECT_EQ(stream.DroppedFrames(), 0);
}

TEST(PushStream, ConvertsSixteenBitFrames) {
  TPushStream stream(44100, 1, 4);
  const std::int16_t data[] = {16384, -32768};
  stream.Put(data, 2);
  float out[2];
  ASSERT_EQ(stream.Read(out, 2), 2);
  EXPECT_EQ(out[0], 0.5f);
  EXPECT_EQ(out[1], -1.0f);
}

TEST(Splitter, SlaveSeesOnlyWhatTheDrainPulled) {
  auto push = std::make_shared<TPushStream>(48000, 2, 1000);
  auto splitter = std::make_shared<TSplitter>(push, 100);
  auto drain = splitter->CreateStream(false);
  auto slave = splitter->CreateStream(true, {1});
  const std::vector<float> data = CountingFrames(0, 30, 2);
  push->Put(data.data(), 30);
  std::vector<float> out(200);
  EXPECT_EQ(slave->Read(out.data(), 10), 0);  // nothing drained yet
  EXPECT_EQ(drain->Read(out.data(), 20), 20);
  EXPECT_EQ(slave->Available(), 20);
  EXPECT_EQ(slave->Channels(), 1);
  ASSERT_EQ(slave->Read(out.data(), 50), 20);
  EXPECT_EQ(out[0], 1000.0f);
  EXPECT_EQ(out[19], 1019.0f);
  EXPECT_EQ(splitter->Available(), 20);
}

// The reader that drives a source can change while it plays (the encoder's local output moves
// from one tap to another): a reader made a slave stops pulling, one made draining starts.
TEST(Splitter, ReadersSwitchBetweenSlaveAndDrain) {
  auto push = std::make_shared<TPushStream>(48000, 2, 1000);
  auto splitter = std::make_shared<TSplitter>(push, 100);
  auto first = splitter->CreateStream(false);
  auto second = splitter->CreateStream(true);
  const std::vector<float> data = CountingFrames(0, 40, 2);
  push->Put(data.data(), 40);
  std::vector<float> out(200);
  first->SetSlave(true);
  EXPECT_EQ(first->Read(out.data(), 10), 0);
  second->SetSlave(false);
  ASSERT_EQ(second->Read(out.data(), 10), 10);
  EXPECT_EQ(out[0], 0.0f);
  ASSERT_EQ(first->Read(out.data(), 20), 10);
  EXPECT_EQ(out[18], 9.0f);
}

TEST(Splitter, ResetBehindTheNewestDataAndSkipAfterAnOverrun) {
  auto source = std::make_shared<TBufferSource>(CountingFrames(0, 500, 1), 1);
  auto splitter = std::make_shared<TSplitter>(source, 64);
  auto drain = splitter->CreateStream(false);
  auto slave = splitter->CreateStream(true);
  std::vector<float> out(500);
  ASSERT_EQ(drain->Read(out.data(), 40), 40);
  slave->ResetBehind(10);
  ASSERT_EQ(slave->Read(out.data(), 100), 10);
  EXPECT_EQ(out[0], 30.0f);
  slave->ResetBehind(1000);  // as far back as the ring reaches
  EXPECT_EQ(slave->Available(), 40);
  ASSERT_EQ(drain->Read(out.data(), 100), 64);  // one read takes at most the ring
  ASSERT_EQ(drain->Read(out.data(), 36), 36);   // 140 written, the ring keeps the last 64
  ASSERT_EQ(slave->Read(out.data(), 500), 64);
  EXPECT_EQ(out[0], 76.0f);
  EXPECT_EQ(splitter->Available(), 64);
}

// Reads of 7 frames through a ring of 16 cross its end every few reads; every frame arrives,
// through each kind of map.
TEST(Splitter, ReadsAcrossTheEndOfTheRingKeepEveryFrameThroughTheMap) {
  const std::vector<std::vector<int>> maps = {{}, {0, 1}, {1, 0}, {1}, {0, 0}};
  for (const std::vector<int>& map : maps) {
    auto source = std::make_shared<TBufferSource>(CountingFrames(0, 100, 2), 2);
    auto splitter = std::make_shared<TSplitter>(source, 16);
    auto drain = splitter->CreateStream(false, map);
    const std::vector<int> channels = map.empty() ? std::vector<int>{0, 1} : map;
    std::vector<float> out(7 * channels.size());
    for (int first = 0; first < 70; first += 7) {
      ASSERT_EQ(drain->Read(out.data(), 7), 7);
      for (int f = 0; f < 7; ++f)
        for (std::size_t c = 0; c < channels.size(); ++c)
          ASSERT_EQ(out[std::size_t(f) * channels.size() + c], float(first + f + 1000 * channels[c]))
              << "map of " << map.size() << " channels, frame " << first + f;
    }
  }
}

TEST(Splitter, ReadersEndWithTheirSourceAndMapsAreChecked) {
  auto source = std::make_shared<TBufferSource>(CountingFrames(0, 5, 2), 2);
  auto splitter = std::make_shared<TSplitter>(source, 16);
  EXPECT_THROW(splitter->CreateStream(true, {2}), ERangeError);
  auto drain = splitter->CreateStream(false, {1, 0});
  std::vector<float> out(20);
  ASSERT_EQ(drain->Read(out.data(), 10), 5);
  EXPECT_EQ(out[0], 1000.0f);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_TRUE(drain->Ended());
}

}  // namespace
