#include "AudioTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

constexpr int kTempoFileFrames = 2 * 44100;

TAudioHandle OpenTempoChannel() {
  const TAudioHandle channel = AudioStreamCreateFile(AudioFixturePath(WavFixture(2.0)), asfDecode);
  EXPECT_NE(channel, 0u);
  EXPECT_EQ(AudioTempoCreate(channel, asfDecode | asfFreeSource), channel);
  return channel;
}

// Rising zero crossings of the left channel per second: the sine's frequency.
double LeftFrequency(const std::vector<float>& iFrames) {
  int crossings = 0;
  for (std::size_t i = 2; i < iFrames.size(); i += 2)
    if (iFrames[i - 2] < 0 && iFrames[i] >= 0) ++crossings;
  return crossings * 44100.0 / (static_cast<double>(iFrames.size()) / 2);
}

struct TTempoCase {
  const char* Name;
  float Tempo;
  float Pitch;
  double DurationFactor;
  double FrequencyFactor;
};

void PrintTo(const TTempoCase& iCase, std::ostream* oStream) {
  *oStream << iCase.Name << " (tempo " << iCase.Tempo << " %, pitch " << iCase.Pitch << " semitones)";
}

class AudioTempoTest : public ::testing::TestWithParam<TTempoCase> {};

// Tempo changes the duration by its ratio and keeps the pitch; pitch keeps the duration. Either
// way the channel's position runs through the file's own frames to its end.
TEST_P(AudioTempoTest, StretchesByTheRatio) {
  const TTempoCase& tempoCase = GetParam();
  TChannelGuard channel(OpenTempoChannel());
  ASSERT_TRUE(AudioChannelSetAttribute(channel, aaTempo, tempoCase.Tempo));
  ASSERT_TRUE(AudioChannelSetAttribute(channel, aaTempoPitch, tempoCase.Pitch));
  float value = 0;
  ASSERT_TRUE(AudioChannelGetAttribute(channel, aaTempo, value));
  EXPECT_EQ(value, tempoCase.Tempo);
  const std::vector<float> frames = ReadAllFrames(channel, 2);
  const double expected = kTempoFileFrames * tempoCase.DurationFactor;
  EXPECT_NEAR(static_cast<double>(frames.size()) / 2, expected, expected * 0.01);
  EXPECT_NEAR(LeftFrequency(frames), 440.0 * tempoCase.FrequencyFactor, 440.0 * tempoCase.FrequencyFactor * 0.02);
  EXPECT_EQ(AudioChannelGetPosition(channel, apmByte), kTempoFileFrames * 8);
  EXPECT_EQ(AudioChannelGetLength(channel, apmByte), kTempoFileFrames * 8);
}

INSTANTIATE_TEST_SUITE_P(Ratios, AudioTempoTest,
                         ::testing::Values(TTempoCase{"TwiceAsFast", 100.0f, 0.0f, 0.5, 1.0},
                                           TTempoCase{"HalfSpeed", -50.0f, 0.0f, 2.0, 1.0},
                                           TTempoCase{"TenPercentSlower", -10.0f, 0.0f, 1.0 / 0.9, 1.0},
                                           TTempoCase{"OctaveUp", 0.0f, 12.0f, 1.0, 2.0},
                                           TTempoCase{"FifthDown", 0.0f, -7.0f, 1.0, std::pow(2.0, -7.0 / 12)}),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// Until tempo or pitch differ from 0 the stage passes the channel's frames untouched.
TEST(AudioTempoChannelTest, NeutralSettingsPassFramesUntouched) {
  TChannelGuard plain(AudioStreamCreateFile(AudioFixturePath(WavFixture(2.0)), asfDecode));
  TChannelGuard tempo(OpenTempoChannel());
  EXPECT_EQ(ReadAllFrames(tempo, 2), ReadAllFrames(plain, 2));
}

// Syncs stay on the file's frames: a position sync at 1 s of the file fires when the source gets
// there, which at twice the tempo is about half a second of output.
struct TTempoSyncRecord {
  std::vector<std::int64_t> Positions;
};
void TempoRecordingSync(TAudioHandle, TAudioHandle iChannel, std::uint32_t, void* iUser) {
  static_cast<TTempoSyncRecord*>(iUser)->Positions.push_back(AudioChannelGetPosition(iChannel, apmByte) / 8);
}

TEST(AudioTempoChannelTest, SyncsFireAtFileFrames) {
  TChannelGuard channel(OpenTempoChannel());
  ASSERT_TRUE(AudioChannelSetAttribute(channel, aaTempo, 100.0f));
  TTempoSyncRecord record;
  ASSERT_NE(AudioChannelSetSync(channel, astPos | astMixtime, 44100 * 8, TempoRecordingSync, &record), 0u);
  const std::vector<float> before = ReadAllFrames(channel, 2, 16000);
  EXPECT_TRUE(record.Positions.empty());
  ReadAllFrames(channel, 2, 8000);
  EXPECT_EQ(record.Positions, std::vector<std::int64_t>{44100});
  // A seek empties the stretcher: what follows starts at the new position.
  ASSERT_TRUE(AudioChannelSetPosition(channel, 0, apmByte));
  EXPECT_EQ(ReadAllFrames(channel, 2, 16000), before);
}

TEST(AudioTempoChannelTest, RefusesWhatItCannotDo) {
  TChannelGuard plain(AudioStreamCreateFile(AudioFixturePath(WavFixture(2.0)), asfDecode));
  EXPECT_FALSE(AudioChannelSetAttribute(plain, aaTempo, 10.0f));
  EXPECT_EQ(AudioErrorGetCode(), aeIllType);
  ASSERT_EQ(AudioTempoCreate(plain, 0), plain.Get());
  EXPECT_EQ(AudioTempoCreate(plain, 0), 0u);
  EXPECT_EQ(AudioErrorGetCode(), aeAlready);
  EXPECT_FALSE(AudioChannelSetAttribute(plain, aaTempo, -96.0f));
  EXPECT_EQ(AudioErrorGetCode(), aeIllParam);
  EXPECT_FALSE(AudioChannelSetAttribute(plain, aaTempoPitch, 61.0f));
  EXPECT_EQ(AudioErrorGetCode(), aeIllParam);
  EXPECT_EQ(AudioTempoCreate(0x7777u, 0), 0u);
  EXPECT_EQ(AudioErrorGetCode(), aeHandle);
}

} // namespace
