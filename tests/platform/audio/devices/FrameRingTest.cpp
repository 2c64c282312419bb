/*
 * Checks that a ring of fixed capacity hands frames back in order across its wrap, and cuts
 * transfers short when full or empty.
 */
#include "platform/audio/devices/TFrameRing.h"

#include <gtest/gtest.h>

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
  // 4 written, 3 read, 4 written: the ring is exactly full.
  EXPECT_EQ(ring.FillFrames(), 5);
  ASSERT_EQ(ring.Read(out.data(), 4), 4);
  EXPECT_EQ(out, (std::vector<float>{7, 8, 1, 2, 3, 4, 5, 6}));
  // Running totals, which go past the capacity of 5.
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
  // Skip dropped 1, 2 and 3, so one frame is left.
  EXPECT_EQ(ring.Read(out.data(), 6), 1);
  EXPECT_EQ(out[0], 4.0f);
  EXPECT_EQ(ring.Skip(1), 0);
}
