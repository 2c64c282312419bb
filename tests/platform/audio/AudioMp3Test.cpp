#include "AudioTestHelpers.h"

#include "platform/audio/TAudioByteSource.h"
#include "platform/audio/TMp3SeekMap.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

// MP3 files as encoders write them: with a LAME "Info" (CBR) or "Xing" (VBR) header, without any
// header, and with tags after the audio that a length estimated from the file size counts as audio.
struct TMp3Case {
  const char* Name;
  QStringList Encoder;
  bool ExactLengthAtOpen;  // without a prescan
};

void PrintTo(const TMp3Case& iCase, std::ostream* oStream) {
  *oStream << iCase.Name;
}

std::vector<TMp3Case> Mp3Cases() {
  return {
      {"CbrInfo", {"-c:a", "libmp3lame", "-b:a", "128k"}, true},
      {"VbrXing", {"-c:a", "libmp3lame", "-q:a", "4"}, true},
      {"CbrWithoutHeader", {"-c:a", "libmp3lame", "-b:a", "128k", "-write_xing", "0"}, true},
      {"CbrWithoutHeaderWithId3v1",
       {"-c:a", "libmp3lame", "-b:a", "96k", "-write_xing", "0", "-write_id3v1", "1", "-metadata",
        "title=Tagged"},
       true},
      {"Mpeg2CbrWithoutHeader",
       {"-c:a", "libmp3lame", "-b:a", "64k", "-write_xing", "0", "-ar", "22050"},
       true},
      // Only a walk through every frame tells the length: an estimate until the prescan.
      {"VbrWithoutHeader", {"-c:a", "libmp3lame", "-q:a", "4", "-write_xing", "0"}, false},
  };
}

QString Mp3FixturePath(const TMp3Case& iCase) {
  TAudioFixture fixture;
  fixture.Extension = QStringLiteral("mp3");
  fixture.Seconds = 6.0;
  fixture.Source = QStringLiteral("anoisesrc=d=%1:r=%2:seed=5:a=0.5,pan=stereo|c0=c0|c1=-0.5*c0");
  fixture.EncoderArguments = iCase.Encoder;
  return AudioFixturePath(fixture);
}

class AudioMp3Test : public ::testing::TestWithParam<TMp3Case> {};

// The length known at open is what decoding delivers: no encoder padding, no tag bytes taken for
// audio, no frame lost to rounding.
TEST_P(AudioMp3Test, LengthAtOpenIsWhatDecodes) {
  const QString path = Mp3FixturePath(GetParam());
  TChannelGuard prescanned(AudioStreamCreateFile(path, asfDecode | asfPrescan));
  ASSERT_NE(prescanned.Get(), 0u);
  const std::int64_t decoded = static_cast<std::int64_t>(ReadAllFrames(prescanned, 2).size() / 2);
  TChannelGuard channel(AudioStreamCreateFile(path, asfDecode));
  ASSERT_NE(channel.Get(), 0u);
  if (GetParam().ExactLengthAtOpen) {
    EXPECT_EQ(AudioChannelGetLength(channel, apmByte), decoded * 8);
  }
  EXPECT_EQ(static_cast<std::int64_t>(ReadAllFrames(channel, 2).size() / 2), decoded);
}

// Without a prescan a seek lands on its exact frame, far into the file and near its end, and again
// backwards: what follows is what a linear decode has there.
TEST_P(AudioMp3Test, SeeksSampleExactWithoutPrescan) {
  const QString path = Mp3FixturePath(GetParam());
  TChannelGuard linearChannel(AudioStreamCreateFile(path, asfDecode));
  ASSERT_NE(linearChannel.Get(), 0u);
  const std::vector<float> linear = ReadAllFrames(linearChannel, 2);
  const auto total = static_cast<std::int64_t>(linear.size() / 2);
  TChannelGuard channel(AudioStreamCreateFile(path, asfDecode));
  // Where the length is an estimate, a seek goes no further than it.
  const std::int64_t end = std::min(total, AudioChannelGetLength(channel, apmByte) / 8);
  for (const std::int64_t frame : {std::int64_t{5 * 44100 / 2 + 3}, end - 3000,
                                   std::int64_t{4 * 44100 / 3 + 1}, std::int64_t{7000}, std::int64_t{100}}) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(AudioChannelSetPosition(channel, frame * 8, apmByte)) << AudioErrorGetCode();
    EXPECT_EQ(AudioChannelGetPosition(channel, apmByte), frame * 8);
    const std::vector<float> part = ReadAllFrames(channel, 2, 2000);
    ASSERT_EQ(part.size(), static_cast<std::size_t>(std::min<std::int64_t>(2000, total - frame) * 2));
    double worst = 0;
    for (std::size_t i = 0; i < part.size(); ++i)
      worst = std::max(worst, std::abs(double(part[i]) - linear[frame * 2 + i]));
    EXPECT_LT(worst, 2e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(Mp3, AudioMp3Test, ::testing::ValuesIn(Mp3Cases()),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// A file that only looks constant at its start (VBR without a header, its first frame at some
// bit rate) is not taken for constant: frames computed from the first one's size would be wrong.
TEST(AudioMp3SeekMapTest, VbrWithoutHeaderIsWalkedNotComputed) {
  const QString path = Mp3FixturePath(Mp3Cases().back());
  TAudioFileByteSource source;
  ASSERT_EQ(source.Open(path), aeOK);
  std::int64_t first = 0;
  const QByteArray head = source.ReadBytes(0, 10);
  if (head.startsWith("ID3"))
    for (int i = 6; i < 10; ++i) first = (first << 7) | (static_cast<unsigned char>(head[i]) & 0x7F);
  first += head.startsWith("ID3") ? 10 : 0;
  const auto map = TMp3SeekMap::Create(source, first, source.Size(), true);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->ConstantFrameCount(), -1);
  const auto frame = map->FrameAtOrBefore(100);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->Number, 96);  // every 8th frame is kept
  EXPECT_FALSE(map->FrameAtOrBefore(100000).has_value());
}

}  // namespace
