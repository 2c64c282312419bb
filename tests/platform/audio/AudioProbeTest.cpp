/*
 * Checks a probe of an audio file against a decoding channel opened on the same path. The expected
 * values come from the channel and not from constants, so the two must agree even where a length
 * is only an estimate. Each parameterised case encodes a fixture, cuts a copy short if asked,
 * probes it through stream callbacks and then compares format, length and tags. One plain test
 * compares the error codes of both when the content is no audio.
 */
#include "AudioTestHelpers.h"

#include "support/TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Files of every format the import meets, with the tags their encoders write: a probe must tell
// what a decoding channel of the file tells at its open, whether it reads only the header (PCM,
// FLAC, Vorbis, Opus, MP3 with a LAME header that holds) or opens the decoder (the others).
struct TProbeCase {
  const char* Name;
  const char* Extension;
  QStringList Encoder;
  int SampleRate = 44100;
  int CutToBytes = 0;  // the file cut short to this size (its header still counting the whole)
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const TProbeCase& iCase, std::ostream* oStream) {
  *oStream << iCase.Name;
}

const QStringList kProbeTags = {"-metadata", "title=Probe Title", "-metadata", "artist=Probe Artist"};

std::vector<TProbeCase> ProbeCases() {
  // The fields are positional: Mp3CutShort spells out the default 44100 only to reach CutToBytes
  // behind it.
  return {
      {"Wav16", "wav", kProbeTags},
      {"WavFloat", "wav", QStringList{"-c:a", "pcm_f32le"} + kProbeTags},
      {"Wav24", "wav", {"-c:a", "pcm_s24le"}},
      {"Mp3CbrInfo", "mp3", QStringList{"-c:a", "libmp3lame", "-b:a", "128k", "-write_id3v1", "1"} + kProbeTags},
      {"Mp3VbrXing", "mp3", QStringList{"-c:a", "libmp3lame", "-q:a", "4", "-id3v2_version", "3"} + kProbeTags},
      {"Mp3WithoutHeader", "mp3", {"-c:a", "libmp3lame", "-b:a", "96k", "-write_xing", "0"}},
      {"Mp3VbrWithoutHeader", "mp3", {"-c:a", "libmp3lame", "-q:a", "4", "-write_xing", "0"}},
      {"Mp3Mpeg2", "mp3", {"-c:a", "libmp3lame", "-b:a", "64k"}, 22050},
      {"Mp3CutShort", "mp3", {"-c:a", "libmp3lame", "-q:a", "4"}, 44100, 20000},
      {"Mp2", "mp2", {"-c:a", "mp2", "-b:a", "192k"}},
      {"Flac", "flac", QStringList{"-c:a", "flac"} + kProbeTags},
      {"Ogg", "ogg", QStringList{"-c:a", "libvorbis"} + kProbeTags},
      {"Opus", "opus", QStringList{"-c:a", "libopus"} + kProbeTags, 48000},
      {"M4a", "m4a", QStringList{"-c:a", "aac"} + kProbeTags},
      {"Adts", "aac", {"-c:a", "aac"}},
  };
}

// The base is already a test fixture, so only the parameter interface is added. The TEST_F below
// shares the class but has no parameter, and must not call GetParam().
class AudioProbeTest : public TTempFolderTest, public ::testing::WithParamInterface<TProbeCase> {};

TEST_P(AudioProbeTest, TellsWhatTheChannelTellsAtOpen) {
  const TProbeCase& probeCase = GetParam();
  TAudioFixture fixture;
  fixture.Extension = QString::fromLatin1(probeCase.Extension);
  fixture.SampleRate = probeCase.SampleRate;
  fixture.Seconds = 3.0;
  fixture.EncoderArguments = probeCase.Encoder;
  QString path = AudioFixturePath(fixture);
  ASSERT_FALSE(path.isEmpty());
  if (probeCase.CutToBytes > 0) {
    // The cut is made on a copy, so that the fixture itself keeps its full length.
    const QString cut = TempPath(QStringLiteral("cut.") + fixture.Extension);
    ASSERT_TRUE(QFile::copy(path, cut));
    QFile file(cut);
    // ReadWrite keeps the content; WriteOnly would empty the file before the resize.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.resize(probeCase.CutToBytes));
    path = cut;
  }

  TCountingFileStream stream(path, true);
  TAudioFileSummary summary;
  ASSERT_TRUE(AudioFileProbeUserNamed(TCountingFileStream::Procs, &stream, path, summary)) << AudioErrorGetCode();

  TChannelGuard channel(AudioStreamCreateFile(path, asfDecode));
  ASSERT_NE(channel.Get(), 0u) << AudioErrorGetCode();
  TAudioChannelInfo info;
  ASSERT_TRUE(AudioChannelGetInfo(channel, info));
  EXPECT_EQ(summary.Info.Frequency, info.Frequency);
  EXPECT_EQ(summary.Info.Channels, info.Channels);
  EXPECT_EQ(summary.Info.Flags, info.Flags);
  EXPECT_EQ(summary.Info.CodecType, info.CodecType);
  EXPECT_EQ(summary.Info.OriginalResolution, info.OriginalResolution);
  // Asked before anything is decoded, so this is still the length at open.
  const std::int64_t bytes = AudioChannelGetLength(channel, apmByte);
  // Bytes become frames at 4 bytes per float sample: 1,058,400 bytes in stereo are 132,300 frames.
  // Any negative length counts as -1.
  EXPECT_EQ(summary.Length, bytes < 0 ? -1 : bytes / (static_cast<std::int64_t>(info.Channels) * 4));
  for (const TAudioTagKind kind : {atkID3, atkID3v2, atkOgg, atkMeta, atkAPE, atkMP4, atkWMA, atkRiffInfo,
                                   atkRiffBext, atkRiffDisp}) {
    // Starts empty for each kind, so a kind that the channel leaves unfilled must be empty in the
    // summary too.
    QByteArray tags;
    AudioChannelGetTags(channel, kind, tags);
    EXPECT_EQ(summary.Tags.value(kind), tags) << "tag kind " << kind;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioProbeTest, ::testing::ValuesIn(ProbeCases()),
                         [](const ::testing::TestParamInfo<TProbeCase>& iInfo) { return iInfo.param.Name; });

// A file that is no audio fails as it fails to open as a channel.
TEST_F(AudioProbeTest, NoAudioFailsAsTheOpenFails) {
  const QString path = TempPath(QStringLiteral("text.wav"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(QByteArray(4096, 'x')) == 4096);
  // Flushes the buffered bytes to disk before the probe and the channel read the file by its path.
  file.close();
  TCountingFileStream stream(path, true);
  TAudioFileSummary summary;
  EXPECT_FALSE(AudioFileProbeUserNamed(TCountingFileStream::Procs, &stream, path, summary));
  // Kept now, because the open that follows sets an error code of its own.
  const int probeError = AudioErrorGetCode();
  EXPECT_EQ(AudioStreamCreateFile(path, asfDecode), 0u);
  EXPECT_EQ(probeError, AudioErrorGetCode());
}

}  // namespace
