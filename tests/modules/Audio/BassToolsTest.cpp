#include "modules/Audio/BassErrors.h"
#include "modules/Audio/BassTools.h"
#include "modules/Audio/EBassAudio.h"
#include "Classes/Base/ERangeError.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/TAudioLastError.h"
#include "platform/audio/devices/AudioAsioLibrary.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include "Classes/Base/TInterfacedObject.h"
#include "Playlist/IStream.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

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

namespace {

// A stream over bytes in memory that tells when it is destroyed; each read takes a millisecond, so
// that a decoder is caught in the middle of reading.
struct TStreamLife {
  std::atomic<int> Reads{0};
  std::atomic<int> Destroyed{0};
};

class TWatchedStream final : public TInterfacedObject, public IStream {
public:
  TWatchedStream(QByteArray iBytes, TStreamLife& iLife) : fBytes(std::move(iBytes)), fLife(iLife) {}
  ~TWatchedStream() override { ++fLife.Destroyed; }
  void Lock() override {}
  void Unlock() override {}
  std::int64_t Seek(std::int64_t iOffset, TSeekOrigin) override {
    fPosition = std::clamp<std::int64_t>(iOffset, 0, fBytes.size());
    return fPosition;
  }
  int Read(void* oBuffer, int iCount) override {
    ++fLife.Reads;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int count = static_cast<int>(std::min<std::int64_t>(iCount, fBytes.size() - fPosition));
    std::memcpy(oBuffer, fBytes.constData() + fPosition, count);
    fPosition += count;
    return count;
  }
  std::int64_t GetSize() override { return fBytes.size(); }

private:
  QByteArray fBytes;
  TStreamLife& fLife;
  std::int64_t fPosition = 0;
};

// Ten seconds of 16-bit stereo silence at 44.1 kHz as a WAV file.
QByteArray SilentWav() {
  const std::uint32_t dataBytes = 44100u * 4u * 10u;
  QByteArray wav;
  const auto add32 = [&](std::uint32_t iValue) { wav.append(reinterpret_cast<const char*>(&iValue), 4); };
  const auto add16 = [&](std::uint16_t iValue) { wav.append(reinterpret_cast<const char*>(&iValue), 2); };
  wav.append("RIFF");
  add32(36 + dataBytes);
  wav.append("WAVEfmt ");
  add32(16);
  add16(1);
  add16(2);
  add32(44100);
  add32(44100 * 4);
  add16(4);
  add16(16);
  wav.append("data");
  add32(dataBytes);
  wav.append(QByteArray(static_cast<qsizetype>(dataBytes), '\0'));
  return wav;
}

bool WaitFor(const std::function<bool()>& iDone) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!iDone()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace

// The channel is a file-data stream's one owner: the stream goes exactly once, when the channel is
// done with it, also when the channel is freed while it plays (a reader decodes from it), and when
// it cannot be opened at all.
TEST(BassTools, AFileDataChannelReleasesItsStreamOnceWhenItCloses) {
  struct TCase {
    const char* Name;
    QByteArray Bytes;
    bool Opens;
  };
  const TCase cases[] = {{"freed while it plays", SilentWav(), true},
                         {"bytes that are no audio", QByteArray(4096, 'x'), false}};
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    TStreamLife life;
    const TAudioHandle channel =
        BassStreamCreateFileData(afsNoBuffer, 0, MakeRef<TWatchedStream>(test.Bytes, life), QString());
    EXPECT_EQ(channel != 0, test.Opens);
    if (channel != 0) {
      const int readsAtOpen = life.Reads.load();
      std::thread player([channel] {
        std::vector<float> block(4096);
        while (AudioChannelGetData(channel, block.data(), 4096 * sizeof(float)) >= 0) {
        }
      });
      const bool playing = WaitFor([&] { return life.Reads.load() > readsAtOpen + 3; });
      EXPECT_EQ(life.Destroyed.load(), 0);
      EXPECT_TRUE(AudioStreamFree(channel));
      player.join();
      ASSERT_TRUE(playing);
    }
    // A channel freed while a reader still held it is let go at the library's next channel call.
    ASSERT_TRUE(WaitFor([&] {
      AudioStreamFree(AudioStreamCreatePush(44100, 2, asfDecode | asfFloat, 0.1));
      return life.Destroyed.load() > 0;
    }));
    EXPECT_EQ(life.Destroyed.load(), 1);
  }
}
