#include "AudioTestHelpers.h"

#include "support/TestFolders.h"

#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include <sys/resource.h>

namespace {

struct TFormatCase {
  const char* Name;
  const char* Extension;
  QStringList Encoder;
  int Rate;
  std::uint32_t CodecType;
};

std::vector<TFormatCase> FormatCases() {
  return {
      {"Wav", "wav", {"-c:a", "pcm_s16le"}, 44100, actWave | 1},
      {"WavFloat", "wav", {"-c:a", "pcm_f32le"}, 48000, actWave | 3},
      {"Rf64", "wav", {"-c:a", "pcm_s24le", "-rf64", "always"}, 44100, actWave | 1},
      {"Mp3Cbr", "mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}, 44100, actMP3},
      {"Mp3Vbr", "mp3", {"-c:a", "libmp3lame", "-q:a", "4"}, 44100, actMP3},
      {"Flac", "flac", {"-c:a", "flac"}, 44100, actFlac},
      {"Ogg", "ogg", {"-c:a", "libvorbis", "-q:a", "4"}, 44100, actOgg},
      {"Opus", "opus", {"-c:a", "libopus", "-b:a", "96k"}, 48000, actOpus},
      // AAC's perceptual noise substitution fills bands from the decoder's running random
      // generator, so noise decodes differently after any seek (FFmpeg's own seeks included);
      // without it AAC decodes deterministically and a seek can be compared with a linear decode.
      {"M4a", "m4a", {"-c:a", "aac", "-b:a", "128k", "-aac_pns", "0"}, 44100, actMP4},
  };
}

TAudioFixture FixtureOf(const TFormatCase& iCase, double iSeconds = 3.0) {
  TAudioFixture fixture;
  fixture.Extension = QString::fromLatin1(iCase.Extension);
  fixture.SampleRate = iCase.Rate;
  fixture.Seconds = iSeconds;
  fixture.Source = QStringLiteral("anoisesrc=d=%1:r=%2:seed=11:a=0.5");
  fixture.EncoderArguments = iCase.Encoder;
  return fixture;
}

void PrintTo(const TFormatCase& iCase, std::ostream* oStream) {
  *oStream << iCase.Name << " (." << iCase.Extension << ", " << iCase.Rate << " Hz, "
           << iCase.Encoder.join(QLatin1Char(' ')).toStdString() << ")";
}

class AudioFormatTest : public ::testing::TestWithParam<TFormatCase> {};

// Every format opens with its rate, channels and codec, and decodes to exactly the frames that were
// encoded: encoder delay and padding never show up as extra audio.
TEST_P(AudioFormatTest, DecodesExactLength) {
  const TFormatCase& format = GetParam();
  const QString path = AudioFixturePath(FixtureOf(format));
  for (const std::uint32_t flags : {asfDecode | asfFloat | asfPrescan, asfDecode | asfFloat}) {
    SCOPED_TRACE(flags);
    TChannelGuard channel(AudioStreamCreateFile(path, flags));
    ASSERT_NE(channel.Get(), 0u) << AudioErrorGetCode();
    TAudioChannelInfo info;
    ASSERT_TRUE(AudioChannelGetInfo(channel, info));
    EXPECT_EQ(info.Frequency, static_cast<std::uint32_t>(format.Rate));
    EXPECT_EQ(info.Channels, 2u);
    EXPECT_EQ(info.CodecType, format.CodecType);
    const std::int64_t expectedFrames = 3 * format.Rate;
    EXPECT_EQ(AudioChannelGetLength(channel, apmByte), expectedFrames * 8);
    const std::vector<float> frames = ReadAllFrames(channel, 2);
    EXPECT_EQ(static_cast<std::int64_t>(frames.size() / 2), expectedFrames);
    EXPECT_EQ(AudioChannelGetLength(channel, apmByte), expectedFrames * 8);
    char byte[8];
    EXPECT_EQ(AudioChannelGetData(channel, byte, sizeof byte), -1);
    EXPECT_EQ(AudioErrorGetCode(), aeEnded);
  }
}

// Seeking lands on the exact frame: what follows a seek is what a linear decode has there.
TEST_P(AudioFormatTest, SeeksSampleExact) {
  const TFormatCase& format = GetParam();
  const QString path = AudioFixturePath(FixtureOf(format));
  TChannelGuard channel(AudioStreamCreateFile(path, asfDecode | asfPrescan));
  ASSERT_NE(channel.Get(), 0u);
  const std::vector<float> linear = ReadAllFrames(channel, 2);
  for (const std::int64_t frame : {std::int64_t{0}, std::int64_t{1}, std::int64_t{12345}, std::int64_t{format.Rate + 7},
                                   std::int64_t{2 * format.Rate + 4000}}) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(AudioChannelSetPosition(channel, frame * 8, apmByte)) << AudioErrorGetCode();
    EXPECT_EQ(AudioChannelGetPosition(channel, apmByte), frame * 8);
    const std::vector<float> part = ReadAllFrames(channel, 2, 2000);
    ASSERT_EQ(part.size(), 4000u);
    double worst = 0;
    for (std::size_t i = 0; i < part.size(); ++i) worst = std::max(worst, std::abs(double(part[i]) - linear[frame * 2 + i]));
    // Lossy decoders converge to the linear decode after their preroll; a frame off would differ by
    // the noise's full amplitude.
    EXPECT_LT(worst, 2e-3);
  }
  EXPECT_FALSE(AudioChannelSetPosition(channel, (3 * format.Rate + 1) * 8, apmByte));
  EXPECT_EQ(AudioErrorGetCode(), aePosition);
}

// A channel reset to where it stands (a prebuffered item put back to its start right after it was
// opened) keeps its decoder: nothing of the file is read again, and it still decodes the linear
// timeline, and a later seek back to the start finds the same frames.
TEST_P(AudioFormatTest, SeekToWhereItStandsReadsNothingAgain) {
  const TFormatCase& format = GetParam();
  const QString path = AudioFixturePath(FixtureOf(format));
  TChannelGuard reference(AudioStreamCreateFile(path, asfDecode));
  ASSERT_NE(reference.Get(), 0u);
  const std::vector<float> linear = ReadAllFrames(reference, 2, 3000);
  TCountingFileStream stream(path, true);
  TChannelGuard channel(AudioStreamCreateFileUser(afsNoBuffer, asfDecode, TCountingFileStream::Procs, &stream));
  ASSERT_NE(channel.Get(), 0u) << AudioErrorGetCode();
  const std::int64_t opened = stream.BytesRead;
  ASSERT_TRUE(AudioChannelSetPosition(channel, 0, apmByte)) << AudioErrorGetCode();
  EXPECT_EQ(stream.BytesRead, opened);
  EXPECT_EQ(ReadAllFrames(channel, 2, 3000), linear);
  ASSERT_TRUE(AudioChannelSetPosition(channel, 0, apmByte)) << AudioErrorGetCode();
  EXPECT_EQ(ReadAllFrames(channel, 2, 3000), linear);
}

// Whatever the reader asks for at a time, the frames are the same: a decoded frame that fits the
// request goes straight to the reader, one that does not waits in the decoder, and the two ways
// meet without a frame lost, doubled or moved, up to the exact end.
TEST_P(AudioFormatTest, ReadsTheSameFramesInAnyBlockSize) {
  const QString path = AudioFixturePath(FixtureOf(GetParam()));
  std::vector<float> reference;
  for (const int blockFrames : {1, 333, 1152, 4096, 200000}) {
    SCOPED_TRACE(blockFrames);
    TChannelGuard channel(AudioStreamCreateFile(path, asfDecode | asfFloat));
    ASSERT_NE(channel.Get(), 0u);
    std::vector<float> frames, block(static_cast<std::size_t>(blockFrames) * 2);
    for (int got; (got = AudioChannelGetData(channel, block.data(),
                                             static_cast<std::uint32_t>(block.size() * 4))) > 0;)
      frames.insert(frames.end(), block.begin(), block.begin() + got / 4);
    if (reference.empty()) {
      reference = frames;
      EXPECT_EQ(static_cast<std::int64_t>(reference.size() / 2), 3 * GetParam().Rate);
    } else {
      EXPECT_TRUE(frames == reference);
    }
  }
}

// The left channel decodes on the left: a left-only file gives a silent right channel in every
// format (a decoder that swapped or interleaved planar channels wrongly would not).
TEST_P(AudioFormatTest, KeepsTheLeftChannelOnTheLeft) {
  TAudioFixture fixture = FixtureOf(GetParam(), 1.0);
  fixture.Source = LeftOnlySource(QStringLiteral("sine=frequency=440:duration=%1:sample_rate=%2"));
  TChannelGuard channel(AudioStreamCreateFile(AudioFixturePath(fixture), asfDecode));
  ASSERT_NE(channel.Get(), 0u);
  const std::vector<float> frames = ReadAllFrames(channel, 2);
  ASSERT_FALSE(frames.empty());
  float left = 0, right = 0;
  for (std::size_t i = 0; i + 1 < frames.size(); i += 2) {
    left = std::max(left, std::abs(frames[i]));
    right = std::max(right, std::abs(frames[i + 1]));
  }
  EXPECT_GT(left, 0.05f);
  // Lossy codecs code the pair jointly: a trace may leak into the silent side.
  EXPECT_LT(right, left * 0.05f);
}

// ADTS AAC has no gapless information and seeks exactly only through the prescan's packet index,
// also within the first packets (where the index hands over to decoding up from the start).
TEST(AudioAdtsTest, SeeksSampleExactWithPrescan) {
  TAudioFixture fixture;
  fixture.Extension = QStringLiteral("aac");
  fixture.Seconds = 3.0;
  fixture.Source = QStringLiteral("anoisesrc=d=%1:r=%2:seed=11:a=0.5");
  fixture.EncoderArguments = {"-c:a", "aac", "-b:a", "128k", "-aac_pns", "0"};
  TChannelGuard channel(AudioStreamCreateFile(AudioFixturePath(fixture), asfDecode | asfPrescan));
  ASSERT_NE(channel.Get(), 0u);
  TAudioChannelInfo info;
  ASSERT_TRUE(AudioChannelGetInfo(channel, info));
  EXPECT_EQ(info.CodecType, static_cast<std::uint32_t>(actAAC));
  const std::vector<float> linear = ReadAllFrames(channel, 2);
  // The 1024 frames of encoder delay stay: 131 packets of 1024 frames.
  EXPECT_EQ(linear.size(), 131u * 1024 * 2);
  for (const std::int64_t frame : {std::int64_t{700}, std::int64_t{5000}, std::int64_t{12345}, std::int64_t{70001}}) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(AudioChannelSetPosition(channel, frame * 8, apmByte));
    const std::vector<float> part = ReadAllFrames(channel, 2, 2000);
    ASSERT_EQ(part.size(), 4000u);
    double worst = 0;
    for (std::size_t i = 0; i < part.size(); ++i) worst = std::max(worst, std::abs(double(part[i]) - linear[frame * 2 + i]));
    EXPECT_LT(worst, 2e-3);
  }
}

// FFmpeg's FLAC demuxer seeks by itself only through a seek table (which FFmpeg's encoder does not
// write); its search by timestamp then asks for timestamps near the end of a complete file, finds
// none and fails with "read_timestamp() failed in the middle" (the engine seeks to the end of each
// item it takes out of its mixer). Seeks go by the frames' own numbers instead: they land exactly,
// at the end and near it too, after the file was decoded anew from its start and to its end, and
// FFmpeg has nothing to say.
void RecordAudioLog(TAudioLogLevel iLevel, const char* iText, void* iUser) {
  static_cast<std::vector<std::pair<TAudioLogLevel, std::string>>*>(iUser)->emplace_back(iLevel, iText);
}

TEST(AudioFlacTest, SeeksNearTheEndLandExactlyAndQuietly) {
  TAudioFixture fixture;
  fixture.Extension = QStringLiteral("flac");
  fixture.Seconds = 4.0;
  fixture.Source = LeftOnlySource(QStringLiteral("sine=frequency=440:duration=%1:sample_rate=%2"));
  fixture.EncoderArguments = {"-c:a", "flac"};
  const QString path = AudioFixturePath(fixture);
  std::vector<std::pair<TAudioLogLevel, std::string>> log;
  AudioSetLogProc(RecordAudioLog, &log);
  {
    TChannelGuard channel(AudioStreamCreateFile(path, asfDecode));
    ASSERT_NE(channel.Get(), 0u);
    const std::vector<float> linear = ReadAllFrames(channel, 2);
    const auto length = static_cast<std::int64_t>(linear.size() / 2);
    ASSERT_EQ(length, 4 * 44100);
    ASSERT_TRUE(AudioChannelSetPosition(channel, 0, apmByte));
    EXPECT_EQ(ReadAllFrames(channel, 2), linear);
    for (const std::int64_t frame :
         {length, length - 1493, length - 1, length - 4096 - 3, length - 44100 / 2 - 17,
          std::int64_t{44100 + 5}, length, std::int64_t{3}}) {
      SCOPED_TRACE(frame);
      ASSERT_TRUE(AudioChannelSetPosition(channel, frame * 8, apmByte)) << AudioErrorGetCode();
      EXPECT_EQ(AudioChannelGetPosition(channel, apmByte), frame * 8);
      const std::vector<float> part = ReadAllFrames(channel, 2, 5000);
      ASSERT_EQ(static_cast<std::int64_t>(part.size() / 2), std::min<std::int64_t>(5000, length - frame));
      EXPECT_TRUE(std::equal(part.begin(), part.end(), linear.begin() + frame * 2));
    }
  }
  AudioSetLogProc(nullptr, nullptr);
  for (const auto& [level, text] : log) ADD_FAILURE() << level << ": " << text;
}

// The search finds the frame by probing a few places: a seek near the end of a minute of FLAC reads
// a small part of the file, not all of it from the start.
TEST(AudioFlacTest, SeekReadsLittleOfTheFile) {
  TAudioFixture fixture;
  fixture.Extension = QStringLiteral("flac");
  fixture.Seconds = 60.0;
  fixture.Source = QStringLiteral("anoisesrc=d=%1:r=%2:seed=3:a=0.3,pan=stereo|c0=c0|c1=-0.5*c0");
  fixture.EncoderArguments = {"-c:a", "flac"};
  TCountingFileStream stream(AudioFixturePath(fixture), true);
  TChannelGuard channel(
      AudioStreamCreateFileUser(afsNoBuffer, asfDecode, TCountingFileStream::Procs, &stream));
  ASSERT_NE(channel.Get(), 0u) << AudioErrorGetCode();
  for (const double seconds : {59.5, 30.0, 45.25}) {
    SCOPED_TRACE(seconds);
    const std::int64_t before = stream.BytesRead;
    ASSERT_TRUE(AudioChannelSetPosition(channel, static_cast<std::int64_t>(seconds * 44100) * 8, apmByte));
    EXPECT_LT(stream.BytesRead - before, stream.File.size() / 8);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioFormatTest, ::testing::ValuesIn(FormatCases()),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

class AudioOpenTest : public TTempFolderTest {};

namespace {

// A 16-bit stereo WAV file at 48 kHz whose samples carry an AC-3 stream in IEC 61937 bursts, as a
// recording of an S/PDIF output does.
QString SpdifWav(const QString& iPath) {
  const QString bursts = iPath + QStringLiteral(".spdif");
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                                          "sine=frequency=440:duration=1:sample_rate=48000", "-ac", "2", "-c:a",
                                          "ac3", "-f", "spdif", "-y", bursts});
  if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
    ADD_FAILURE() << "ffmpeg failed: " << ffmpeg.readAllStandardError().toStdString();
    return {};
  }
  QFile in(bursts);
  if (!in.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = in.readAll();
  QByteArray wav("RIFF....WAVEfmt ");
  const auto append = [&wav](auto iValue) {
    char bytes[sizeof iValue];
    qToLittleEndian(iValue, bytes);
    wav.append(bytes, sizeof iValue);
  };
  append(quint32(16));
  append(quint16(1));
  append(quint16(2));
  append(quint32(48000));
  append(quint32(48000 * 4));
  append(quint16(4));
  append(quint16(16));
  wav += "data";
  append(quint32(data.size()));
  wav += data;
  qToLittleEndian(quint32(wav.size() - 8), wav.data() + 4);
  QFile out(iPath);
  if (!out.open(QIODevice::WriteOnly) || out.write(wav) != wav.size()) return {};
  return iPath;
}

// Runs the ffmpeg program; false (and the test failed) when it fails.
bool RunFFmpeg(const QStringList& iArguments) {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-loglevel", "error", "-y"} + iArguments);
  if (ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0)
    return true;
  ADD_FAILURE() << "ffmpeg failed: " << ffmpeg.readAllStandardError().toStdString();
  return false;
}

// A copy of an audio file with a 32 x 32 cover picture in its tags, which FFmpeg shows as a stream
// of its own.
QString WithCover(const QString& iPath, const QString& iCopy) {
  const QString picture = iCopy + QStringLiteral(".png");
  const bool made =
      RunFFmpeg({"-f", "lavfi", "-i", "color=c=red:s=32x32", "-frames:v", "1", picture}) &&
      RunFFmpeg({"-i", iPath, "-i", picture, "-map", "0:a", "-map", "1:v", "-c", "copy", "-disposition:v",
                 "attached_pic", iCopy});
  return made ? iCopy : QString();
}

// A copy of an M4A file of stereo AAC-LC at 44.1 kHz whose decoder configuration declares one
// channel: the audio tells the decoder otherwise, as SBR and parametric stereo do where the
// configuration leaves them out.
QString DeclaredMono(const QString& iPath, const QString& iCopy) {
  QFile in(iPath);
  if (!in.open(QIODevice::ReadOnly)) return {};
  QByteArray data = in.readAll();
  // The configuration's first two bytes (object type 2, rate index 4, channels 2) after the tag
  // and the length of its descriptor.
  const qsizetype esds = data.indexOf("esds");
  const qsizetype descriptor = data.indexOf(QByteArray("\x05\x80\x80\x80", 4), esds);
  if (esds < 0 || descriptor < 0 || data.mid(descriptor + 5, 2) != QByteArray("\x12\x10", 2)) return {};
  data[descriptor + 6] = 0x08;
  QFile out(iCopy);
  return out.open(QIODevice::WriteOnly) && out.write(data) == data.size() ? iCopy : QString();
}

}  // namespace

// 16-bit and float WAV files are read without FFmpeg's demuxer: they decode to exactly what ffmpeg
// decodes, and a 16-bit file whose samples carry compressed audio is still decoded as that audio.
TEST_F(AudioOpenTest, PlainWavFilesDecodeAsFFmpegDecodesThem) {
  const std::vector<std::pair<const char*, QString>> cases = {
      {"16-bit", AudioFixturePath(WavFixture(1.0, QStringLiteral("anoisesrc=d=%1:r=%2:seed=7")))},
      {"float", AudioFixturePath({QStringLiteral("wav"), 48000, 2, 1.0, QStringLiteral("anoisesrc=d=%1:r=%2:seed=7"),
                                  {"-c:a", "pcm_f32le"}})},
      {"S/PDIF bursts", SpdifWav(TempPath(QStringLiteral("spdif.wav")))},
  };
  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(path.isEmpty());
    TChannelGuard channel(AudioStreamCreateFile(path, asfDecode | asfFloat));
    ASSERT_NE(channel.Get(), 0u) << AudioErrorGetCode();
    const std::vector<float> frames = ReadAllFrames(channel, 2);
    const std::vector<float> reference = FFmpegDecode(path);
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(frames.size(), reference.size());
    EXPECT_TRUE(std::equal(frames.begin(), frames.begin() + std::min(frames.size(), reference.size()), reference.begin()));
  }
}

// MP3 files whose first frame and Xing or Info header tell rate, channels and length, FLAC files
// and MP4 files of AAC or ALAC are opened without FFmpeg's stream probe (which decodes frames to
// find rate and channels), also with a cover picture in their tags, with the MP4 index before or
// after the audio and with an AAC configuration that understates the channels: they decode to
// exactly the frames the ffmpeg program decodes, with its rate and channels, and the length at open
// is what decodes. So do the sample formats the decoder converts without libswresample (planar
// float of MP3 and AAC; 16- and 32-bit integers, planar of ALAC and interleaved of FLAC), in one
// channel and in two.
TEST_F(AudioOpenTest, FilesOpenedWithoutTheStreamProbeDecodeAsFFmpegDecodesThem) {
  struct TOpenCase {
    const char* Name;
    const char* Extension;
    int Rate;
    int Channels;
    QStringList Encoder;
    bool Cover = false;
    // ffmpeg decodes the AAC encoder's padding at the end of an MP4 file, which the file's length
    // leaves out: the layer's frames are its first ones.
    bool PaddedByFFmpeg = false;
    bool DeclaredMono = false;
  };
  const QStringList aac = {"-c:a", "aac", "-b:a", "128k"};
  const QString longComment = QStringLiteral("comment=") + QString(20000, QLatin1Char('x'));
  const QStringList vbr = {"-c:a", "libmp3lame", "-q:a", "4"};
  const std::vector<TOpenCase> cases = {
      {"Mp3CbrInfo", "mp3", 44100, 2, {"-c:a", "libmp3lame", "-b:a", "192k"}},
      {"Mp3VbrXing", "mp3", 44100, 2, vbr},
      {"Mp3WithoutId3v2", "mp3", 48000, 2, vbr + QStringList{"-id3v2_version", "0"}},
      {"Mp3LargeId3v2", "mp3", 44100, 2, vbr + QStringList{"-metadata", longComment}},
      {"Mp3Cover", "mp3", 44100, 2, vbr, true},
      {"Mp3Mpeg2Cbr", "mp3", 22050, 2, {"-c:a", "libmp3lame", "-b:a", "64k"}},
      {"Mp3Mpeg2VbrMono", "mp3", 24000, 1, vbr},
      {"Mp3Mpeg25Cbr", "mp3", 11025, 2, {"-c:a", "libmp3lame", "-b:a", "32k"}},
      {"FlacCover", "flac", 44100, 2, {"-c:a", "flac"}, true},
      {"Flac24Bit", "flac", 44100, 2, {"-c:a", "flac", "-sample_fmt", "s32"}},
      {"Alac16BitPlanar", "m4a", 44100, 2, {"-c:a", "alac", "-sample_fmt", "s16p"}},
      {"Alac24BitPlanarMono", "m4a", 48000, 1, {"-c:a", "alac", "-sample_fmt", "s32p"}},
      {"AacIndexAtTheEnd", "m4a", 44100, 2, aac, false, true},
      {"AacIndexFirstMono", "m4a", 48000, 1, aac + QStringList{"-movflags", "+faststart"}, false, true},
      {"AacLowRateCover", "m4a", 22050, 2, aac, true, true},
      {"AacStereoDeclaredMono", "m4a", 44100, 2, aac, false, true, true},
  };
  for (const TOpenCase& openCase : cases) {
    SCOPED_TRACE(openCase.Name);
    TAudioFixture fixture;
    fixture.Extension = QString::fromLatin1(openCase.Extension);
    fixture.SampleRate = openCase.Rate;
    fixture.Channels = openCase.Channels;
    fixture.Seconds = 2.0;
    // Two channels that differ, so that either one converted wrong shows.
    fixture.Source = QStringLiteral("anoisesrc=d=%1:r=%2:seed=9:a=0.5") +
                     (openCase.Channels == 2 ? QStringLiteral(",pan=stereo|c0=c0|c1=-0.5*c0") : QString());
    fixture.EncoderArguments = openCase.Encoder;
    QString path = AudioFixturePath(fixture);
    if (openCase.Cover) path = WithCover(path, TempPath(QStringLiteral("cover.") + fixture.Extension));
    if (openCase.DeclaredMono) path = DeclaredMono(path, TempPath(QStringLiteral("declared-mono.m4a")));
    ASSERT_FALSE(path.isEmpty());
    TChannelGuard channel(AudioStreamCreateFile(path, asfDecode | asfFloat));
    ASSERT_NE(channel.Get(), 0u) << AudioErrorGetCode();
    TAudioChannelInfo info;
    ASSERT_TRUE(AudioChannelGetInfo(channel, info));
    EXPECT_EQ(info.Frequency, static_cast<std::uint32_t>(openCase.Rate));
    EXPECT_EQ(info.Channels, static_cast<std::uint32_t>(openCase.Channels));
    const std::int64_t length = AudioChannelGetLength(channel, apmByte);
    const std::vector<float> frames = ReadAllFrames(channel, openCase.Channels);
    EXPECT_EQ(length, static_cast<std::int64_t>(frames.size() * sizeof(float)));
    const std::vector<float> reference = FFmpegDecode(path);
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(frames.size(), static_cast<std::size_t>(fixture.Seconds * openCase.Rate) * openCase.Channels);
    if (openCase.PaddedByFFmpeg)
      EXPECT_GT(reference.size(), frames.size());
    else
      EXPECT_EQ(frames.size(), reference.size());
    EXPECT_TRUE(std::equal(frames.begin(), frames.begin() + std::min(frames.size(), reference.size()),
                           reference.begin()));
  }
}

TEST_F(AudioOpenTest, MissingFileFailsWithFileOpen) {
  EXPECT_EQ(AudioStreamCreateFile(TempPath("missing.mp3"), asfDecode), 0u);
  EXPECT_EQ(AudioErrorGetCode(), aeFileOpen);
}

TEST_F(AudioOpenTest, CorruptFileFailsWithFileFormat) {
  QByteArray garbage;
  for (int i = 0; i < 20000; ++i) garbage += char((i * 7919) % 251);
  for (const QString& name : {QStringLiteral("noise.mp3"), QStringLiteral("empty.wav")}) {
    const QString path = WriteTempFile(name, name.startsWith("empty") ? QByteArray() : garbage);
    EXPECT_EQ(AudioStreamCreateFile(path, asfDecode), 0u) << name.toStdString();
    EXPECT_EQ(AudioErrorGetCode(), aeFileForm) << name.toStdString();
  }
}

TEST_F(AudioOpenTest, FreedHandleStaysInvalid) {
  const QString path = AudioFixturePath(WavFixture());
  const TAudioHandle first = AudioStreamCreateFile(path, asfDecode);
  ASSERT_NE(first, 0u);
  ASSERT_TRUE(AudioStreamFree(first));
  TChannelGuard second(AudioStreamCreateFile(path, asfDecode));
  EXPECT_NE(second.Get(), first);
  TAudioChannelInfo info;
  EXPECT_FALSE(AudioChannelGetInfo(first, info));
  EXPECT_EQ(AudioErrorGetCode(), aeHandle);
  EXPECT_FALSE(AudioStreamFree(first));
  EXPECT_EQ(AudioErrorGetCode(), aeHandle);
}

// The program's own stream: bytes come through the four callbacks; a read error ends the channel.
struct TMemoryStream {
  QByteArray Data;
  std::int64_t Position = 0;
  std::int64_t FailAt = -1; // reads at or after this offset fail
  bool Closed = false;
};

const TAudioFileProcs kMemoryProcs = {
    [](void* iUser) { static_cast<TMemoryStream*>(iUser)->Closed = true; },
    [](void* iUser) -> std::uint64_t { return static_cast<TMemoryStream*>(iUser)->Data.size(); },
    [](void* oBuffer, std::uint32_t iLength, void* iUser) -> std::uint32_t {
      auto* stream = static_cast<TMemoryStream*>(iUser);
      if (stream->FailAt >= 0 && stream->Position >= stream->FailAt) return 0xFFFFFFFFu;
      const auto count = std::min<std::int64_t>(iLength, stream->Data.size() - stream->Position);
      std::memcpy(oBuffer, stream->Data.constData() + stream->Position, count);
      stream->Position += count;
      return static_cast<std::uint32_t>(count);
    },
    [](std::uint64_t iOffset, void* iUser) {
      auto* stream = static_cast<TMemoryStream*>(iUser);
      if (iOffset > static_cast<std::uint64_t>(stream->Data.size())) return false;
      stream->Position = static_cast<std::int64_t>(iOffset);
      return true;
    },
};

TEST_F(AudioOpenTest, DecodesProgramStream) {
  QFile file(AudioFixturePath(Mp3VbrFixture(20.0)));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  TMemoryStream stream{file.readAll()};
  {
    TChannelGuard channel(AudioStreamCreateFileUser(afsNoBuffer, asfDecode | asfPrescan, kMemoryProcs, &stream));
    ASSERT_NE(channel.Get(), 0u) << AudioErrorGetCode();
    EXPECT_EQ(AudioChannelGetLength(channel, apmByte), 882000 * 8);
    EXPECT_EQ(ReadAllFrames(channel, 2).size(), 882000u * 2);
  }
  EXPECT_TRUE(stream.Closed);

  TMemoryStream failing{stream.Data};
  failing.FailAt = stream.Data.size() / 2;
  TChannelGuard channel(AudioStreamCreateFileUser(afsNoBuffer, asfDecode, kMemoryProcs, &failing));
  ASSERT_NE(channel.Get(), 0u);
  const std::size_t frames = ReadAllFrames(channel, 2).size() / 2;
  EXPECT_GT(frames, 0u);
  EXPECT_LT(frames, 882000u);
}

// A WAV file of 224 bytes whose INFO chunk claims 3 GB: opening it must not allocate what the chunk
// claims (the decoder's library zeroes such a block, which a station's machine may not have).
TEST_F(AudioOpenTest, ChunkSizesInTheFileDoNotSizeAllocations) {
  TMemoryStream stream{QByteArray::fromBase64(
      "UklGRqgGAABXQVZFZm10IBAAAAABAAIAQB8AAAB9AAAEABAATElTVDwAAP1JTkZPSUGuq3QgUmlnaHQAAEmzs7Ozs7Oz"
      "s7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Oz"
      "s7Ozs7Ozs7Ozs7NOQU0FAAAAU2VlZAAASVNGVA4AAABMYXZmNjAuMjcuMTAwAGRhdGFAD/sDnQ8x+YINh/HOCYHw8oIN"
      "M/DyBEnwHPo78vzxzfVJ8JT6zfU=")};
  const auto peakMegabytes = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
  };
  const long before = peakMegabytes();
  const TAudioHandle channel = AudioStreamCreateFileUser(afsNoBuffer, asfDecode, kMemoryProcs, &stream);
  if (channel != 0) AudioStreamFree(channel);
  EXPECT_LT(peakMegabytes() - before, 256);
}

} // namespace
