#include "platform/audio/devices/TFrameRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

TEST(FrameRingTest, WrapsAroundKeepingFramesInOrder) {
  TFrameRing ring(5, 2);
  std::vector<float> in(8);
  std::iota(in.begin(), in.end(), 1.0f);  // 4 stereo frames: 1,2 | 3,4 | 5,6 | 7,8
  std::vector<float> out(8, 0.0f);

  ASSERT_EQ(ring.Write(in.data(), 4), 4);
  ASSERT_EQ(ring.Read(out.data(), 3), 3);
  // The next write crosses the end of the storage.
  ASSERT_EQ(ring.Write(in.data(), 4), 4);
  EXPECT_EQ(ring.FillFrames(), 5);
  ASSERT_EQ(ring.Read(out.data(), 4), 4);
  EXPECT_EQ(out, (std::vector<float>{7, 8, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ring.WrittenFrames(), 8);
  EXPECT_EQ(ring.ReadFrames(), 7);
}

TEST(FrameRingTest, FullAndEmptyLimitTransfers) {
  TFrameRing ring(4, 1);
  const std::vector<float> in{1, 2, 3, 4, 5, 6};
  std::vector<float> out(6, 0.0f);
  EXPECT_EQ(ring.Read(out.data(), 2), 0);
  EXPECT_EQ(ring.Write(in.data(), 6), 4);
  EXPECT_EQ(ring.FreeFrames(), 0);
  EXPECT_EQ(ring.Write(in.data(), 1), 0);
  EXPECT_EQ(ring.Skip(3), 3);
  EXPECT_EQ(ring.Read(out.data(), 6), 1);
  EXPECT_EQ(out[0], 4.0f);
  EXPECT_EQ(ring.Skip(1), 0);
}

// Dropping a stretch moves what was written after it up, across the end of the storage, and keeps
// to what is unread: a stretch that began before the read position loses only its unread part.
TEST(FrameRingTest, DropRangeMovesLaterFramesUpAcrossTheEnd) {
  struct TCase {
    std::int64_t From, To;
    int Dropped;
    std::vector<float> Left;
  };
  for (const TCase& test : {TCase{4, 6, 2, {3, 4, 7, 8}}, TCase{1, 4, 2, {5, 6, 7, 8}},
                            TCase{6, 8, 2, {3, 4, 5, 6}}, TCase{5, 5, 0, {3, 4, 5, 6, 7, 8}}}) {
    TFrameRing ring(7, 1);
    const std::vector<float> in{1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<float> out(8, 0.0f);
    ASSERT_EQ(ring.Write(in.data(), 2), 2);
    ASSERT_EQ(ring.Skip(2), 2);
    // Frames 3 to 8 sit at storage slots 2 to 6 and 0: past the end.
    ASSERT_EQ(ring.Write(in.data() + 2, 6), 6);
    EXPECT_EQ(ring.DropRange(test.From, test.To), test.Dropped) << test.From << " to " << test.To;
    EXPECT_EQ(ring.WrittenFrames(), 8 - test.Dropped);
    const int left = ring.Read(out.data(), 8);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + left), test.Left) << test.From << " to " << test.To;
  }
}
