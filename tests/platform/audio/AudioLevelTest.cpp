#include "AudioTestHelpers.h"

#include <gtest/gtest.h>

namespace {

// 441 Hz: a period of 100 frames whose peak (frame 25) is exactly the amplitude; every 20 ms
// window holds whole periods.
TAudioFixture LevelFixture(int iChannels) {
  TAudioFixture fixture;
  fixture.Channels = iChannels;
  fixture.Source = iChannels == 1 ? QStringLiteral("aevalsrc=0.5*sin(2*PI*441*t):d=%1:s=%2")
                                  : QStringLiteral("aevalsrc=0.5*sin(2*PI*441*t)|-0.25*sin(2*PI*441*t):d=%1:s=%2");
  fixture.EncoderArguments = {"-c:a", "pcm_f32le"};
  return fixture;
}

TEST(AudioLevelTest, PeaksPerChannelOverTheWindowRead) {
  TChannelGuard channel(AudioStreamCreateFile(AudioFixturePath(LevelFixture(2)), asfDecode));
  ASSERT_NE(channel.Get(), 0u);
  float levels[2] = {};
  ASSERT_TRUE(AudioChannelGetLevelEx(channel, levels, 0.1f));
  EXPECT_FLOAT_EQ(levels[0], 0.5f);
  EXPECT_FLOAT_EQ(levels[1], 0.25f);
  // A decoding channel's level is that of the audio it delivers next: the window is read.
  EXPECT_EQ(AudioChannelGetPosition(channel, apmByte), 4410 * 8);
  EXPECT_EQ(AudioChannelGetLevel(channel), 16384u | (8192u << 16));
  EXPECT_EQ(AudioChannelGetPosition(channel, apmByte), (4410 + 882) * 8);

  EXPECT_FALSE(AudioChannelGetLevelEx(channel, levels, 0.0f));
  EXPECT_EQ(AudioErrorGetCode(), aeIllParam);
  EXPECT_FALSE(AudioChannelGetLevelEx(0x7777u, levels, 0.02f));
  EXPECT_EQ(AudioErrorGetCode(), aeHandle);
  EXPECT_EQ(AudioChannelGetLevel(0x7777u), 0xFFFFFFFFu);
}

// A mono channel reports its one level in both words.
TEST(AudioLevelTest, MonoLevelInBothWords) {
  TChannelGuard channel(AudioStreamCreateFile(AudioFixturePath(LevelFixture(1)), asfDecode));
  ASSERT_NE(channel.Get(), 0u);
  EXPECT_EQ(AudioChannelGetLevel(channel), 16384u | (16384u << 16));
}

// A file's peak is scanned by querying levels until the end: every frame is measured once, the
// levels are those after the channel's effects, and the end reads as all bits set.
TEST(AudioLevelTest, ScanToTheEndMeasuresEveryFrameOnce) {
  TChannelGuard channel(AudioStreamCreateFile(AudioFixturePath(LevelFixture(2)), asfDecode));
  ASSERT_NE(channel.Get(), 0u);
  const TAudioHandle volume = AudioChannelSetFX(channel, afxVolume, 0);
  const TAudioFXVolume half{0, 0.5f};
  ASSERT_TRUE(AudioFXSetParameters(volume, &half));
  int queries = 0;
  std::uint32_t peak = 0;
  for (std::uint32_t level; (level = AudioChannelGetLevel(channel)) != 0xFFFFFFFFu; ++queries) {
    peak = std::max({peak, level & 0xFFFFu, level >> 16});
    ASSERT_LT(queries, 1000);
  }
  EXPECT_EQ(AudioErrorGetCode(), aeEnded);
  EXPECT_EQ(queries, 50); // 1 s in 20 ms windows
  EXPECT_EQ(peak, 8192u);
  EXPECT_EQ(AudioChannelGetPosition(channel, apmByte), AudioChannelGetLength(channel, apmByte));
  // Rewound, the channel delivers (and measures) its audio again.
  ASSERT_TRUE(AudioChannelSetPosition(channel, 0, apmByte));
  EXPECT_EQ(AudioChannelGetLevel(channel), 8192u | (4096u << 16));
}

} // namespace
