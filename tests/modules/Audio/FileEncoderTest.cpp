/*
 * Checks how the file encoder builds the command lines of outside programs, picks extensions,
 * decides whether a source needs converting, and converts. Test tones come from ToneOf and reach
 * the encoder wrapped by FileDataOf, together with settings made for one format and mode. The
 * command line, extension and condition tests compare what is returned; the integration tests run
 * conversions and look at the file left on disk, through ffprobe or its size.
 */
#include "TAudioEngineTest.h"

#include "modules/Audio/TBassFileEncoder.h"
#include "modules/Audio/TBassFileEncoderSettings.h"
#include "support/AudioFixtures.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Files/TStreamFileData.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

Ref<IFileData> FileDataOf(const QString& iPath) {
  auto* file = new QFile(iPath);
  // A fatal assertion cannot be used in a function that returns a value, so a failed open is
  // recorded and the test goes on.
  EXPECT_TRUE(file->open(QIODevice::ReadOnly)) << qPrintable(iPath);
  return MakeRef<TStreamFileData>(file, true);
}

// What ffprobe reads of a file: "codec,channels" (lame's files also report an empty field).
QString Probe(const QString& iPath) {
  QProcess probe;
  // Only the first audio stream is asked for, and "p=0" drops the section name, so a stereo MP3
  // gives "mp3,2" and not "stream,mp3,2".
  probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                          "stream=codec_name,channels", "-of", "csv=p=0", iPath});
  // A probe that does not start or takes over a minute gives empty or partial text, which then
  // fails the caller's comparison.
  probe.waitForFinished(60000);
  // The line end has to go first, or the commas before it would not be at the end: "mp3,2,\n"
  // becomes "mp3,2," and then "mp3,2".
  QString result = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
  while (result.endsWith(u',')) result.chop(1);
  return result;
}

QString ToneOf(int iChannels, double iSeconds, const QString& iExtension = QStringLiteral("wav"),
               const QStringList& iEncoder = {}) {
  TAudioFixture tone;
  tone.Channels = iChannels;
  tone.Seconds = iSeconds;
  tone.Extension = iExtension;
  tone.EncoderArguments = iEncoder;
  return AudioFixturePath(tone);
}

// Cancels the conversion at its first step.
class TCancelAtOnce : public TDummyProgressIndicator {
public:
  // The position is ignored: the first report of progress cancels, whatever was written by then.
  void SetPosition(std::int64_t) override { Cancel(); }
};

}  // namespace

class FileEncoder : public TAudioEngineTest {
protected:
  // Each call gives a new object, so a test can change its settings without touching another case.
  // Bitrate and options keep their defaults.
  Ref<TBassFileEncoderSettings> Settings(TEncoderFileFormat iFormat, TEncoderStereoMode iMode = esmStereo) {
    auto settings = MakeRef<TBassFileEncoderSettings>(Ref<IInstanceData>(fInstance));
    settings->SetAudioFormat(iFormat);
    settings->SetMode(iMode);
    return settings;
  }
  Ref<TBassFileEncoder> NewEncoder() { return MakeRef<TBassFileEncoder>(Ref<IInstanceData>(fInstance)); }
};

// The command lines to the character: mode letters, the rate of lame in kHz with a point in every
// locale, a mono source as "m" whatever the mode, the blanks of empty parts.
TEST_F(FileEncoder, CommandLinesFollowTheTemplates) {
  struct TCase {
    TEncoderFileFormat Format;
    int Bitrate;
    TEncoderStereoMode Mode;
    QString Options;
    int Rate;
    int Channels;
    QString Expected;
  };
  // The path is taken as given, so "a.mp3" stays whatever the format. Empty options keep the
  // blanks on both sides, hence two after "-b 128", while "-q" fills the gap for twolame. Mono
  // from a stereo source adds "-a" for lame and a downmix switch for oggenc and opusenc; dual mono
  // adds none for oggenc. WAV gives the bare path. In a custom command both placeholders are
  // replaced, and quotes stay only where the template has them.
  const TCase cases[] = {
      {effMP3, 128, esmStereo, "", 44100, 2, "lame -m j -r --bitwidth 16 -s 44.1 -b 128  - \"/r/a.mp3\""},
      {effMP3, 128, esmMono, "", 44100, 2, "lame -m s -a -r --bitwidth 16 -s 44.1 -b 128  - \"/r/a.mp3\""},
      {effMP3, 192, esmMSStereo, "", 48000, 1, "lame -m m -r --bitwidth 16 -s 48 -b 192  - \"/r/a.mp3\""},
      {effMP2, 192, esmMSStereo, "-q", 44100, 2,
       "twolame -r --samplesize 16 -s 44100 -N 2 -m s -b 192 -q - \"/r/a.mp3\""},
      {effOgg, 96, esmMono, "", 44100, 2, "oggenc --downmix -r -C 2 -R 44100 -b 96  -o \"/r/a.mp3\" -"},
      {effOgg, 96, esmDualMono, "", 44100, 2, "oggenc -r -C 2 -R 44100 -b 96  -o \"/r/a.mp3\" -"},
      {effOpus, 64, esmMono, "", 48000, 2,
       "opusenc --raw --raw-bits 16 --raw-rate 48000 --raw-chan 2 --bitrate 64 --downmix-mono  - \"/r/a.mp3\""},
      {effFLAC, 0, esmStereo, "", 44100, 2,
       "flac --force-raw-format --endian=little --sign=signed --channels=2 --bps=16 --sample-rate=44100 -o "
       "\"/r/a.mp3\" -"},
      {effWAV16, 0, esmStereo, "", 44100, 2, "/r/a.mp3"},
      {effCustom, 0, esmStereo, "sox -t raw - \"$FILENAME\" $FILENAME", 44100, 2, "sox -t raw - \"/r/a.mp3\" /r/a.mp3"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TBassFileEncoder::CommandLine(c.Format, c.Bitrate, c.Mode, c.Options, c.Rate, c.Channels, "/r/a.mp3"),
              c.Expected);
  // A channel count lame is not given must end in an exception, not in a command line; a call that
  // returns is reported as a failure.
  try {
    TBassFileEncoder::CommandLine(effMP3, 128, esmStereo, "", 44100, 6, "/r/a.mp3");
    ADD_FAILURE() << "six channels for lame";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid channel count 6 for LAME");
  }
}

// Extensions: the format's, or the one set; a custom format has none. The defaults' summary.
TEST_F(FileEncoder, ExtensionsAndSummary) {
  const auto settings = Settings(effOpus);
  EXPECT_EQ(settings->GetExtension(), "opus");
  settings->SetFileExtension(QStringLiteral("oga"));
  EXPECT_EQ(settings->GetExtension(), "oga");
  EXPECT_EQ(Settings(effCustom)->GetExtension(), "");
  EXPECT_EQ(Settings(effWAV32)->GetExtension(), "wav");
  // Built directly, because Settings() would set format and mode and hide the defaults.
  EXPECT_EQ(MakeRef<TBassFileEncoderSettings>(Ref<IInstanceData>(fInstance))->GetSummary(),
            "MP3, 128 kbps, joint stereo");
}

// Whether a file must be converted: its format and channel count against the settings.
TEST_F(FileEncoder, MustTranscodeComparesFormatAndChannels) {
  const QString mp3 = ToneOf(2, 1.0, "mp3", {"-c:a", "libmp3lame"});
  const QString wav = ToneOf(2, 1.0);
  struct TCase {
    QString File;
    TEncoderFileFormat Format;
    TEncoderStereoMode Mode;
    TTranscodeCondition Condition;
    bool Expected;
  };
  // A stereo MP3 stays as it is for stereo MP3 but not for mono. The WAV tone matches the 16 bit
  // format and not the 32 bit one. The always and never conditions override the comparison, and a
  // custom format counts as different from the WAV source.
  const TCase cases[] = {
      {mp3, effMP3, esmStereo, tcOtherFormat, false}, {mp3, effMP3, esmMono, tcOtherFormat, true},
      {mp3, effOgg, esmStereo, tcOtherFormat, true},  {wav, effWAV16, esmStereo, tcOtherFormat, false},
      {wav, effWAV32, esmStereo, tcOtherFormat, true}, {mp3, effMP3, esmStereo, tcAlways, true},
      {wav, effMP3, esmStereo, tcNever, false},        {wav, effCustom, esmStereo, tcOtherFormat, true},
  };
  const auto encoder = NewEncoder();
  // The file is opened anew for each case, so no read position carries over to the next.
  for (const TCase& c : cases)
    EXPECT_EQ(encoder->MustTranscode(Settings(c.Format, c.Mode), FileDataOf(c.File), c.Condition), c.Expected)
        << qPrintable(c.File) << ' ' << int(c.Format) << ' ' << int(c.Mode) << ' ' << int(c.Condition);
}

// The real encoder programs.
using FileEncoderIntegration = FileEncoder;

// Every format from a mono and a stereo source: a file ffprobe reads with the codec and the
// channels expected, named with the format's extension.
TEST_F(FileEncoderIntegration, EveryFormatGivesADecodableFile) {
  struct TCase {
    TEncoderFileFormat Format;
    QString Codec;
    QString Extension;
  };
  const TCase cases[] = {{effMP3, "mp3", "mp3"},        {effMP2, "mp2", "mp2"},      {effOgg, "vorbis", "ogg"},
                         {effOpus, "opus", "opus"},     {effFLAC, "flac", "flac"},   {effWAV16, "pcm_s16le", "wav"},
                         {effWAV32, "pcm_f32le", "wav"}};
  const auto encoder = NewEncoder();
  for (const int channels : {1, 2}) {
    const QString source = ToneOf(channels, 2.0);
    for (const TCase& c : cases) {
      // The path is given without an extension and the encoder adds the format's to this variable,
      // so it cannot be const and the checks below see the final name. The format number keeps the
      // two WAV files apart, which share the extension "wav".
      QString file = TempPath(QStringLiteral("out-%1-%2").arg(channels).arg(int(c.Format)));
      encoder->EncodeFileData(Settings(c.Format), FileDataOf(source), file, nullptr);
      EXPECT_EQ(QFileInfo(file).suffix(), c.Extension);
      EXPECT_EQ(Probe(file), c.Codec + ',' + QString::number(channels)) << qPrintable(file);
    }
  }
}

// A missing program is named; a cancelled conversion leaves what it wrote.
TEST_F(FileEncoderIntegration, AMissingProgramIsNamedAndACancelLeavesAPartialFile) {
  const auto custom = Settings(effCustom);
  custom->SetEncoderOptions(QStringLiteral("no-such-encoder - \"$FILENAME\""));
  QString file = TempPath("missing.raw");
  try {
    NewEncoder()->EncodeFileData(custom, FileDataOf(ToneOf(2, 1.0)), file, nullptr);
    ADD_FAILURE() << "no program, no file";
  } catch (const Exception& e) {
    // Only the start of the message is compared, with the path as the encoder left it in the
    // variable; the rest is left open.
    EXPECT_TRUE(e.Message().startsWith("Error starting encoder for " + file)) << qPrintable(e.Message());
  }
  QString partial = TempPath("partial.wav");
  NewEncoder()->EncodeFileData(Settings(effWAV16), FileDataOf(ToneOf(2, 20.0)), partial,
                               MakeRef<TCancelAtOnce>());
  ASSERT_TRUE(QFile::exists(partial));
  // More than a plain WAV header of 44 bytes is asked for, so a file without sound would not pass.
  EXPECT_GT(QFileInfo(partial).size(), 80);
  // A full conversion would hold 20 seconds of 44100 frames at 4 bytes (two channels of 16 bits),
  // 3528000 bytes; less than that shows that the cancel took effect.
  EXPECT_LT(QFileInfo(partial).size(), 20 * 44100 * 4);
}
