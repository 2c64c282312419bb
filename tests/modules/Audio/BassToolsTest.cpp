#include "modules/Audio/BassErrors.h"
#include "modules/Audio/BassTools.h"
#include "modules/Audio/EBassAudio.h"
#include "Classes/Base/ERangeError.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/TAudioLastError.h"
#include "platform/audio/devices/AudioAsioLibrary.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include <gtest/gtest.h>

TEST(BassTools, ErrorTexts) {
  const std::pair<int, const char*> cases[] = {
      {5, "invalid handle (BASS error 5)"},
      {38, "the channel is a \"decoding channel\" (BASS error 38)"},
      {41, "unsupported file format (BASS error 41)"},
      {4001, "BPM/Beat detection is in use (BASS error 4001)"},
      {0, "BASS error 0"},
      {10, "BASS error 10"},
      {46, "BASS error 46"},
      {-1, "BASS error -1"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(BassErrorToText(code), QString::fromUtf8(text)) << code;
}

TEST(BassTools, FailedCallsRaiseWithTheirNameAndTheLayersError) {
  TAudioChannelInfo info;
  EXPECT_FALSE(AudioChannelGetInfo(0x7FFFFFF0u, info));
  try {
    BassCheck(QStringLiteral("BASS_ChannelGetInfo"), false);
    FAIL() << "no exception";
  } catch (const EBassAudio& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("BASS_ChannelGetInfo: invalid handle (BASS error 5)"));
  }
  EXPECT_NO_THROW(BassCheck(QStringLiteral("BASS_ChannelPlay"), true));
}

// The multichannel interface keeps an error of its own: a failure there reads its code, not the
// layer's.
TEST(BassTools, FailedMultichannelCallsRaiseWithTheInterfacesError) {
  TAudioAsioDeviceInfo info;
  EXPECT_FALSE(AudioAsioGetDeviceInfo(5, info));
  TAudioChannelInfo channel;
  EXPECT_FALSE(AudioChannelGetInfo(0x7FFFFFF0u, channel));  // the layer's own error: invalid handle
  try {
    BassASIOCheck(QStringLiteral("BASS_ASIO_GetDeviceInfo()"), false);
    FAIL() << "no exception";
  } catch (const EBassAudio& error) {
    EXPECT_EQ(error.Message(),
              QStringLiteral("BASS_ASIO_GetDeviceInfo(): illegal device number (BASS error 23)"));
  }
  EXPECT_TRUE(AudioAsioGetDeviceInfo(0, info));
  EXPECT_NO_THROW(BassASIOCheck(QStringLiteral("BASS_ASIO_Init"), true));
}

TEST(BassTools, OptionsBecomeStreamFlags) {
  EXPECT_EQ(BassOptionsToFlags({}), 0u);
  EXPECT_EQ(BassOptionsToFlags({boPitching, boCacheRemoteFiles}), 0u);
  EXPECT_EQ(BassOptionsToFlags({boStreamPrescan}), std::uint32_t(asfPrescan));
  EXPECT_EQ(BassOptionsToFlags(TBassOptions::AllValues()), std::uint32_t(asfPrescan | asfAsyncFile));
  EXPECT_EQ(NativeDeviceOptionsToFlags({bnpdoKeepOpen, bnpdoForceMultichannel, bnpdoIgnoreSpeakers}), 0u);
  EXPECT_EQ(NativeDeviceOptionsToFlags({bnpdoSampleSoftware}), 0x10u);
  EXPECT_EQ(NativeDeviceOptionsToFlags(TBassNativePlaybackDeviceOptions::AllValues()), 0x110u);
}

TEST(BassTools, ChannelPairsAndSpeakerFlags) {
  EXPECT_EQ(ChannelPairName(0), QStringLiteral("default"));
  EXPECT_EQ(ChannelPairName(3), QStringLiteral("sub/center (5/6)"));
  EXPECT_EQ(ChannelPairName(4), QStringLiteral("7/8"));
  EXPECT_EQ(ChannelPairName(5), QStringLiteral("9/10"));
  EXPECT_EQ(SpeakerPairFlag(2), 0x02000000u);
  EXPECT_THROW(SpeakerPairFlag(128), ERangeError);
}

TEST(BassTools, ChannelGroups) {
  TChannelGroups groups{{9}};
  ParseChannelGroups(QStringLiteral("-"), groups);
  EXPECT_TRUE(groups.empty());
  ParseChannelGroups(QStringLiteral("1 , 2 ; 3,4"), groups);
  EXPECT_EQ(groups, (TChannelGroups{{0, 1}, {2, 3}}));
  ParseChannelGroups(QStringLiteral("5"), groups);
  EXPECT_EQ(groups, (TChannelGroups{{4}}));
  for (const QString& text : {QStringLiteral("1,x"), QString()}) {
    try {
      ParseChannelGroups(text, groups);
      FAIL() << "no exception for " << text.toStdString();
    } catch (const Exception& error) {
      EXPECT_TRUE(error.Message().startsWith(
          QStringLiteral("Error parsing channel group configuration \"%1\": ").arg(text)))
          << error.Message().toStdString();
    }
  }
  // The groups before the failing one stay.
  EXPECT_THROW(ParseChannelGroups(QStringLiteral("1,2;3,y"), groups), Exception);
  EXPECT_EQ(groups, (TChannelGroups{{0, 1}}));
}

TEST(BassTools, FillMixingMatrixEdgeCases) {
  TMixMatrix matrix(5, 7.0f);
  FillMixingMatrix(1, 5, 0, matrix);
  EXPECT_EQ(matrix, (TMixMatrix{1, 0, 0, 0, 0}));
  matrix.assign(6, 7.0f);
  FillMixingMatrix(1, 6, 0, matrix);
  EXPECT_EQ(matrix, TMixMatrix(6, 1.0f));
  matrix.assign(6, 7.0f);
  FillMixingMatrix(2, 3, 0, matrix);
  EXPECT_EQ(matrix, (TMixMatrix{1, 0, 0, 1, 0, 0}));
  // An offset clears what lies before it too; a block that does not fit is a range error.
  matrix.assign(8, 7.0f);
  FillMixingMatrix(2, 2, 4, matrix);
  EXPECT_EQ(matrix, (TMixMatrix{0, 0, 0, 0, 1, 0, 0, 1}));
  EXPECT_THROW(FillMixingMatrix(2, 2, 6, matrix), ERangeError);
}

TEST(BassTools, PeakLevelsOverTenMillisecondWindows) {
  const TAudioHandle stream = AudioStreamCreatePush(1000, 2, asfDecode);
  ASSERT_NE(stream, 0u);
  TBassLevelData data;
  AttachLevelDSP(stream, data, 0);
  EXPECT_EQ(data.WindowSize, 10);
  // 15 frames: one whole window (peaks 0.5 and 0.25) and half a window of louder audio.
  std::vector<float> frames;
  for (int i = 0; i < 15; ++i) {
    frames.push_back(i < 10 ? (i == 3 ? -0.5f : 0.1f) : 0.9f);
    frames.push_back(i < 10 ? 0.25f : 0.9f);
  }
  ASSERT_EQ(AudioStreamPutData(stream, frames.data(), std::uint32_t(frames.size() * 4) | apdEnd),
            std::int64_t(frames.size() * 4));
  std::vector<float> out(frames.size());
  ASSERT_EQ(AudioChannelGetData(stream, out.data(), std::uint32_t(out.size() * 4)), int(out.size() * 4));
  EXPECT_EQ(out, frames);  // the DSP measures, it does not change the audio
  TLevelArray levels;
  ReadLevels(data, levels);
  EXPECT_EQ(levels, (TLevelArray{0.5f, 0.25f}));
  // A channel the layer rejects gives zeros.
  GetChannelLevels(0x7FFFFFF0u, 2, false, levels);
  EXPECT_EQ(levels, (TLevelArray{0, 0}));
  AudioStreamFree(stream);
}
