#include "AudioTestHelpers.h"

#include "support/TestFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

// Files that are crafted, damaged, or changed while a channel has them open: a clear error on that
// channel, or what is really there, and never memory the layer does not own (the sanitizer build
// runs these tests).
namespace {

QByteArray DamagedLE32(std::uint32_t iValue) {
  QByteArray bytes(4, '\0');
  qToLittleEndian(iValue, bytes.data());
  return bytes;
}

QByteArray DamagedLE64(std::uint64_t iValue) {
  QByteArray bytes(8, '\0');
  qToLittleEndian(iValue, bytes.data());
  return bytes;
}

QByteArray DamagedChunk(const char* iId, const QByteArray& iBody) {
  QByteArray chunk = QByteArray(iId, 4) + DamagedLE32(static_cast<std::uint32_t>(iBody.size())) + iBody;
  if (iBody.size() % 2) chunk += '\0';
  return chunk;
}

// 16-bit PCM at 44.1 kHz: iFrames frames of a ramp, iChannels channels.
QByteArray DamagedPcm(int iFrames, int iChannels) {
  QByteArray data(iFrames * iChannels * 2, Qt::Uninitialized);
  for (int i = 0; i < iFrames * iChannels; ++i)
    qToLittleEndian(static_cast<std::int16_t>(i % 20000), data.data() + 2 * i);
  return data;
}

QByteArray DamagedFormat(int iChannels) {
  QByteArray format;
  format += QByteArray::fromHex("0100");                               // PCM
  format += QByteArray(1, char(iChannels)) + QByteArray(1, '\0');      // channels
  format += DamagedLE32(44100) + DamagedLE32(44100u * 2 * iChannels);  // rate, bytes per second
  format += QByteArray(1, char(2 * iChannels)) + QByteArray(1, '\0');  // block align
  format += QByteArray::fromHex("1000");                               // 16 bits
  return format;
}

// A RIFF WAVE file of the chunks given, the data chunk last.
QByteArray DamagedWave(const QByteArray& iChunks, const QByteArray& iData, std::uint32_t iDataSize) {
  const QByteArray body = "WAVE" + iChunks + "data" + DamagedLE32(iDataSize) + iData;
  return "RIFF" + DamagedLE32(static_cast<std::uint32_t>(body.size())) + body;
}

class AudioDamagedFileTest : public TTempFolderTest {};

// An INFO item that claims 2 GiB and a ds64 size near 2^63 or 2^64: the tag reader stops there.
TEST_F(AudioDamagedFileTest, ChunkSizesBeyondTheFileEndTheTagWalk) {
  const QByteArray data = DamagedPcm(4410, 2);
  const QByteArray list =
      DamagedChunk("LIST", "INFO" + QByteArray("INAM") + DamagedLE32(0x7FFFFFFFu) + "abcd");
  const QString infoPath =
      WriteTempFile(QStringLiteral("info.wav"),
                    DamagedWave(DamagedChunk("fmt ", DamagedFormat(2)) + list, data, data.size()));
  {
    TChannelGuard channel(AudioStreamCreateFile(infoPath, asfDecode));
    ASSERT_NE(channel.Get(), 0u) << AudioErrorGetCode();
    EXPECT_EQ(ReadAllFrames(channel, 2).size(), 4410u * 2);
  }
  for (const std::uint64_t size : {0xFFFFFFFFFFFFFFF0ull, 0x7FFFFFFFFFFFFFF0ull}) {
    SCOPED_TRACE(size);
    const QByteArray ds64 =
        DamagedChunk("ds64", DamagedLE64(size) + DamagedLE64(size) + DamagedLE64(4410) + DamagedLE32(0));
    QByteArray file = DamagedWave(ds64 + DamagedChunk("fmt ", DamagedFormat(2)), data, 0xFFFFFFFFu);
    file.replace(0, 4, "RF64");
    file.replace(4, 4, DamagedLE32(0xFFFFFFFFu));
    const TAudioHandle channel =
        AudioStreamCreateFile(WriteTempFile(QStringLiteral("ds64.wav"), file), asfDecode);
    // FFmpeg may refuse such a file; what opens decodes no more than is there.
    if (channel == 0) {
      EXPECT_EQ(AudioErrorGetCode(), aeFileForm);
      continue;
    }
    EXPECT_LE(ReadAllFrames(channel, 2).size(), 4410u * 2);
    AudioStreamFree(channel);
  }
}

// Overwritten in place with six channels, the open stereo channel refuses a seek that would read
// the new file as its own (the channel keeps its frame size: the new data must not land in it).
TEST_F(AudioDamagedFileTest, FileOverwrittenWithMoreChannelsRefusesToSeekIntoIt) {
  const QString path =
      WriteTempFile(QStringLiteral("grows-channels.wav"),
                    DamagedWave(DamagedChunk("fmt ", DamagedFormat(2)), DamagedPcm(44100, 2), 44100u * 4));
  TChannelGuard channel(AudioStreamCreateFile(path, asfDecode));
  ASSERT_NE(channel.Get(), 0u);
  ReadAllFrames(channel, 2, 1000);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));  // truncates: the same file, new contents
    ASSERT_EQ(
        file.write(DamagedWave(DamagedChunk("fmt ", DamagedFormat(6)), DamagedPcm(44100, 6), 44100u * 12)),
        44 + 44100 * 12);
  }
  EXPECT_FALSE(AudioChannelSetPosition(channel, 0, apmByte));
  EXPECT_EQ(AudioErrorGetCode(), aePosition);
  // Whatever comes out now, it comes out in stereo frames.
  std::vector<float> frames(2 * 20000);
  const int bytes =
      AudioChannelGetData(channel, frames.data(), static_cast<std::uint32_t>(frames.size() * 4));
  EXPECT_EQ(bytes % 8, 0);
}

// Cut short while open: a seek into what is gone fails, leaves the channel where it was, and
// reading ends where the file now ends, with that as the length.
struct TTruncationCase {
  const char* Name;
  TAudioFixture Fixture;
};

void PrintTo(const TTruncationCase& iCase, std::ostream* oStream) {
  *oStream << iCase.Name;
}

class AudioTruncatedFileTest : public AudioDamagedFileTest,
                               public ::testing::WithParamInterface<TTruncationCase> {};

TEST_P(AudioTruncatedFileTest, SeekBeyondTheCutFailsAndTheRealEndBecomesTheLength) {
  QFile original(AudioFixturePath(GetParam().Fixture));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray bytes = original.readAll();
  const QString path = WriteTempFile(QStringLiteral("cut.") + QFileInfo(original.fileName()).suffix(), bytes);
  TChannelGuard channel(AudioStreamCreateFile(path, asfDecode));
  ASSERT_NE(channel.Get(), 0u);
  ASSERT_EQ(ReadAllFrames(channel, 2, 22050).size(), 22050u * 2);
  ASSERT_TRUE(QFile::resize(path, bytes.size() * 2 / 5));  // about 2 of 5 seconds stay
  EXPECT_FALSE(AudioChannelSetPosition(channel, 4 * 44100 * 8, apmByte));
  EXPECT_EQ(AudioErrorGetCode(), aePosition);
  EXPECT_EQ(AudioChannelGetPosition(channel, apmByte), 22050 * 8);
  const std::int64_t frames = 22050 + static_cast<std::int64_t>(ReadAllFrames(channel, 2).size()) / 2;
  EXPECT_LT(frames, 3 * 44100);
  EXPECT_EQ(AudioChannelGetLength(channel, apmByte), frames * 8);
  // Near the start a seek opens the file anew: what is left of it still plays from there.
  ASSERT_TRUE(AudioChannelSetPosition(channel, 100 * 8, apmByte));
  EXPECT_GT(ReadAllFrames(channel, 2, 1000).size(), 0u);
}

TAudioFixture TruncationFixture(const char* iExtension, QStringList iEncoder) {
  TAudioFixture fixture;
  fixture.Extension = QString::fromLatin1(iExtension);
  fixture.Seconds = 5.0;
  fixture.Source = LeftOnlySource(QStringLiteral("anoisesrc=d=%1:r=%2:seed=5:a=0.4"));
  fixture.EncoderArguments = std::move(iEncoder);
  return fixture;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AudioTruncatedFileTest,
    ::testing::Values(TTruncationCase{"Wav", TruncationFixture("wav", {"-c:a", "pcm_s16le"})},
                      TTruncationCase{"Flac", TruncationFixture("flac", {"-c:a", "flac"})}),
    [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// A file still being written: read to its end, it grows (the writer updates the header), its new
// length shows at once without a read (the engine's size check asks while nothing reads on), and
// reading goes on where it stopped.
TEST_F(AudioDamagedFileTest, GrowingFileReadsOnAfterItsEnd) {
  for (const bool headerUpdated : {true, false}) {
    SCOPED_TRACE(headerUpdated);
    const QByteArray format = DamagedChunk("fmt ", DamagedFormat(2));
    const QByteArray first = DamagedPcm(44100, 2);
    const QString path =
        WriteTempFile(QStringLiteral("growing.wav"),
                      DamagedWave(format, first, headerUpdated ? first.size() : 0xFFFFFFFFu));
    TChannelGuard channel(AudioStreamCreateFile(path, asfDecode));
    ASSERT_NE(channel.Get(), 0u);
    EXPECT_EQ(ReadAllFrames(channel, 2).size(), 44100u * 2);
    EXPECT_EQ(AudioChannelIsActive(channel), aasStopped);
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      ASSERT_TRUE(file.seek(file.size()));
      ASSERT_EQ(file.write(DamagedPcm(44100, 2)), first.size());
      if (headerUpdated) {
        const QByteArray grown = DamagedWave(format, first + DamagedPcm(44100, 2), 2 * first.size());
        ASSERT_TRUE(file.seek(0));
        ASSERT_EQ(file.write(grown.left(44)), 44);
      }
    }
    EXPECT_EQ(AudioChannelGetLength(channel, apmByte), 2 * 44100 * 8);
    EXPECT_EQ(ReadAllFrames(channel, 2).size(), 44100u * 2);
    EXPECT_EQ(AudioChannelGetLength(channel, apmByte), 2 * 44100 * 8);
    EXPECT_EQ(AudioChannelGetPosition(channel, apmByte), 2 * 44100 * 8);
  }
}

// MPEG-2 layer III (16, 22.05 and 24 kHz: 576 frames a packet) with the LAME header's encoder delay
// and padding, prescanned or not: the length is exact, the audio starts and ends where it should,
// and a seek near the end plays no padding.
class AudioMp3LengthTest : public ::testing::TestWithParam<int> {};

TEST_P(AudioMp3LengthTest, LengthAndEndAreExact) {
  const int rate = GetParam();
  TAudioFixture fixture;
  fixture.Extension = QStringLiteral("mp3");
  fixture.SampleRate = rate;
  fixture.Seconds = 3.0;
  fixture.Source = QStringLiteral("anoisesrc=d=%1:r=%2:seed=11:a=0.5");
  fixture.EncoderArguments = {"-c:a", "libmp3lame", "-q:a", "4"};
  const QString path = AudioFixturePath(fixture);
  for (const std::uint32_t flags : {asfDecode | asfPrescan, std::uint32_t(asfDecode)}) {
    SCOPED_TRACE(flags);
    TChannelGuard channel(AudioStreamCreateFile(path, flags));
    ASSERT_NE(channel.Get(), 0u);
    EXPECT_EQ(AudioChannelGetLength(channel, apmByte), 3 * rate * 8);
    const std::vector<float> linear = ReadAllFrames(channel, 2);
    EXPECT_EQ(linear.size(), 3u * rate * 2);
    if (!(flags & asfPrescan)) continue;
    // In the first packets (where the start's trimming lies) and near the end.
    for (const std::int64_t from : {std::int64_t{700}, std::int64_t{3 * rate - rate / 5}}) {
      SCOPED_TRACE(from);
      ASSERT_TRUE(AudioChannelSetPosition(channel, from * 8, apmByte));
      const std::vector<float> tail = ReadAllFrames(channel, 2);
      ASSERT_EQ(static_cast<std::int64_t>(tail.size()), (3 * rate - from) * 2);
      double worst = 0;
      for (std::size_t i = 0; i < tail.size(); ++i)
        worst = std::max(worst, std::abs(double(tail[i]) - linear[from * 2 + i]));
      EXPECT_LT(worst, 2e-3);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, AudioMp3LengthTest, ::testing::Values(16000, 22050, 24000, 44100));

// FFmpeg's messages reach the layer's log proc with their level, not the standard error output.
struct TDamagedLog {
  std::vector<std::pair<TAudioLogLevel, std::string>> Lines;
};

void DamagedLogProc(TAudioLogLevel iLevel, const char* iText, void* iUser) {
  static_cast<TDamagedLog*>(iUser)->Lines.emplace_back(iLevel, iText);
}

TEST_F(AudioDamagedFileTest, FFmpegMessagesGoToTheLogProc) {
  QFile original(AudioFixturePath(Mp3VbrFixture(3.0)));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  QByteArray bytes = original.readAll();
  // Garbage with frame syncs in the middle of the stream.
  for (qsizetype i = bytes.size() / 3; i < bytes.size() / 3 + 3000; ++i)
    bytes[i] = char(i % 7 == 0 ? 0xFF : 0xF3 + i % 5);
  TDamagedLog log;
  AudioSetLogProc(DamagedLogProc, &log);
  {
    TChannelGuard channel(
        AudioStreamCreateFile(WriteTempFile(QStringLiteral("garbage.mp3"), bytes), asfDecode));
    ASSERT_NE(channel.Get(), 0u);
    ReadAllFrames(channel, 2);
  }
  AudioSetLogProc(nullptr, nullptr);
  ASSERT_FALSE(log.Lines.empty());
  EXPECT_TRUE(std::any_of(log.Lines.begin(), log.Lines.end(), [](const auto& iLine) {
    return iLine.first <= allWarning && iLine.second.rfind("FFmpeg: ", 0) == 0;
  }));
}

// Each of FFmpeg's lines names the file it is about and comes whole (FFmpeg writes some in parts:
// "Packet corrupt (...)", then "."). A damaged file's errors are told as errors a few times, the
// rest as details.
TEST_F(AudioDamagedFileTest, FFmpegLinesNameTheirFileAndComeWhole) {
  QFile original(AudioFixturePath(Mp3VbrFixture(3.0)));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  QByteArray mp3 = original.readAll();
  // Stretches of garbage with frame syncs all through the stream.
  for (qsizetype from = mp3.size() / 6; from + 2000 < mp3.size(); from += mp3.size() / 6)
    for (qsizetype i = from; i < from + 1000; ++i) mp3[i] = char(i % 7 == 0 ? 0xFF : 0xF3 + i % 5);
  const QString mp3Path = WriteTempFile(QStringLiteral("garbage.mp3"), mp3);
  // Cut short: the data chunk claims more than is there.
  const QByteArray pcm = DamagedPcm(4410, 2);
  const QString wavPath = WriteTempFile(
      QStringLiteral("cut.wav"), DamagedWave(DamagedChunk("fmt ", DamagedFormat(2)), pcm, pcm.size() + 1000));
  TDamagedLog log;
  AudioSetLogProc(DamagedLogProc, &log);
  for (const QString& path : {mp3Path, wavPath}) {
    TChannelGuard channel(AudioStreamCreateFile(path, asfDecode));
    ASSERT_NE(channel.Get(), 0u);
    ReadAllFrames(channel, 2);
  }
  AudioSetLogProc(nullptr, nullptr);
  int mp3Errors = 0, mp3Details = 0;
  bool corruptPacket = false;
  for (const auto& [level, text] : log.Lines) {
    if (text.rfind("Last message repeated", 0) == 0) continue;
    SCOPED_TRACE(text);
    const bool aboutMp3 = text.rfind("FFmpeg: " + mp3Path.toStdString() + ": [", 0) == 0;
    EXPECT_TRUE(aboutMp3 || text.rfind("FFmpeg: " + wavPath.toStdString() + ": [", 0) == 0);
    EXPECT_FALSE(text.ends_with("] ."));  // the end of a line never comes alone
    if (aboutMp3 && level == allError) ++mp3Errors;
    if (aboutMp3 && level == allDebug) ++mp3Details;
    if (text.find("Packet corrupt (stream = 0, dts = NOPTS).") != std::string::npos) corruptPacket = true;
  }
  EXPECT_EQ(mp3Errors, 3);
  EXPECT_GT(mp3Details, 0);
  EXPECT_TRUE(corruptPacket);
}

}  // namespace
