#include "platform/audio/TAudioVolumeSlide.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stereo frames with distinct channels: left 1, 2, 3…, right -0.5, -1, -1.5…
std::vector<float> Frames(int iFrames) {
  std::vector<float> frames;
  for (int f = 1; f <= iFrames; ++f) frames.insert(frames.end(), {float(f), -0.5f * float(f)});
  return frames;
}

}  // namespace

// A steady factor scales every sample of blocks of any length (runs of eight and the rest), a
// muted channel gives silence, and no block reports a slide's end.
TEST(AudioVolumeSlide, ASteadyFactorScalesEverySample) {
  for (const float factor : {0.0f, 0.5f, 1.0f, 2.0f}) {
    for (const int frames : {1, 4, 13}) {
      TAudioVolumeSlide volume;
      volume.Set(factor);
      std::vector<float> block = Frames(frames);
      EXPECT_FALSE(volume.Apply(block.data(), frames, 2));
      const std::vector<float> original = Frames(frames);
      for (std::size_t i = 0; i < block.size(); ++i)
        ASSERT_EQ(block[i], original[i] * factor) << "factor " << factor << ", frames " << frames << ", sample " << i;
    }
  }
}

// A slide that ends inside a block goes on with its target for the rest of the block, reports its
// end once, and the next block keeps the target.
TEST(AudioVolumeSlide, ASlideEndingInsideABlockKeepsItsTarget) {
  TAudioVolumeSlide volume;
  volume.Slide(0.0f, 4);
  std::vector<float> block = Frames(13);
  EXPECT_TRUE(volume.Apply(block.data(), 13, 2));
  const std::vector<float> original = Frames(13);
  for (int f = 0; f < 4; ++f) {
    const float factor = 1.0f - 0.25f * float(f + 1);
    EXPECT_FLOAT_EQ(block[2 * f], original[2 * f] * factor) << f;
    EXPECT_FLOAT_EQ(block[2 * f + 1], original[2 * f + 1] * factor) << f;
  }
  for (std::size_t i = 8; i < block.size(); ++i) EXPECT_EQ(block[i], 0.0f) << i;
  EXPECT_EQ(volume.Get(), 0.0f);
  EXPECT_FALSE(volume.IsSliding());
  std::vector<float> next = Frames(3);
  EXPECT_FALSE(volume.Apply(next.data(), 3, 2));
  for (const float sample : next) EXPECT_EQ(sample, 0.0f);
}
