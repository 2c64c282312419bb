#include "TestAudioSources.h"

#include "support/AudioFixtures.h"
#include "support/TProgramWindowTest.h"
#include "support/TestProcesses.h"
#include "support/TestSoundServers.h"

#include "platform/audio/devices/TAudioInput.h"
#include "platform/audio/devices/TAudioOutput.h"
#include "platform/audio/devices/TCapturePushStream.h"
#include "platform/audio/devices/TPulseBackend.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

// The front end "vt" as another program starts it: the real program under a virtual X server on a
// private PulseAudio server, whose null sink's monitor is the microphone; the operator's clicks
// through xdotool on the recorder at its stored place and size.
class VTFrontEndIntegration : public TProgramWindowTest {
protected:
  // The recorder's controls at its stored size of 820 by 560.
  static constexpr QPoint kRecord{603, 322};
  static constexpr QPoint kRecordStop{690, 322};
  static constexpr QPoint kSave{635, 378};
  static constexpr QPoint kCancel{757, 378};

  void SetUp() override {
    TProgramWindowTest::SetUp();
    ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
    ASSERT_FALSE(fPulse.Address().isEmpty()) << fPulse.Error().toStdString();
    fRoot = TempPath("station");
    WriteTempFile("station/config/devices.ini",
                  "[Playback]\r\nDefault=NOAUDIO\r\n[Recording]\r\nVT_Mic=WASAPI:null.monitor\r\n");
    WriteTempFile("station/config/position.ini",
                  "[VTRecorder]\r\nLeft=0\r\nTop=0\r\nWidth=820\r\nHeight=560\r\nMaximized=off\r\n");
    TAudioFixture fixture;
    fixture.Seconds = 20;
    const QString audio = AudioFixturePath(fixture);
    ASSERT_FALSE(audio.isEmpty());
    QString items;
    for (const char* title : {"Song A", "Song B"})
      items += QStringLiteral("<PlaylistItem Class=\"File\"><Filename>%1</Filename><Title>%2</Title>"
                              "<Duration>20.000</Duration></PlaylistItem>")
                   .arg(audio, QLatin1String(title));
    fPlaylist = WriteTempFile("two.trp", ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist>" + items +
                                          "</Playlist>")
                                             .toUtf8());
  }

  QProcessEnvironment Variables() const {
    QProcessEnvironment variables;
    variables.insert(QStringLiteral("PULSE_SERVER"), fPulse.Address());
    return variables;
  }
  std::unique_ptr<QProcess> StartRecorder() {
    return StartProgram({"-rootfolder", fRoot, "-mode", "vt", fPlaylist}, Variables());
  }
  void Click(const QString& iWindow, QPoint iAt) {
    fDisplay.XDoTool({"mousemove", "--window", iWindow, QString::number(iAt.x()), QString::number(iAt.y()), "click", "1"});
  }
  // Records while two seconds of a tone play into the sink: the test's own capture of the monitor
  // has heard them, so the recorder, which listened from before, has them too.
  void RecordTone(const QString& iRecorder) {
    const auto backend = MakeRef<TPulseBackend>(fPulse.Address());
    auto heard = MakeRef<TCapturePushStream>(5.0);
    TAudioInput input(backend, QStringLiteral("null.monitor"), heard, TAudioFormat{44100, 2});
    input.Start();
    Click(iRecorder, kRecord);
    TAudioOutputSettings settings;
    settings.Name = QStringLiteral("tone");
    settings.Format = {44100, 2};
    settings.PeriodFrames = 441;
    TAudioOutput output(backend, QStringLiteral("null"), MakeRef<TToneSource>(1000.0, 0.5f), settings);
    output.Start();
    const std::vector<float> tone = ReadUntilTone(*heard, 44100, 1000.0, 0.2, 2 * 44100);
    EXPECT_EQ(tone.size(), std::size_t(2 * 44100 * 2));
    Click(iRecorder, kRecordStop);
    output.Stop();
    input.Stop();
  }
  int ExitCode(QProcess& ioProgram) {
    EXPECT_TRUE(EndsWithin(ioProgram, kProgramWaitMs)) << ioProgram.readAllStandardError().toStdString();
    return ioProgram.exitCode();
  }
  QString Output() const { return fPlaylist + "-vt.trp"; }

  TPulseTestServer fPulse;
  QString fRoot;
  QString fPlaylist;
};

namespace {

// The loudest sample of a 16-bit WAV file's data, of full scale.
double PeakOfWav16(const QString& iFile) {
  QFile file(iFile);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray content = file.readAll();
  const qsizetype data = content.indexOf("data");
  if (data < 0) return -1;
  int peak = 0;
  for (qsizetype i = data + 8; i + 1 < content.size(); i += 2) {
    std::int16_t sample;
    std::memcpy(&sample, content.constData() + i, sizeof sample);
    peak = std::max(peak, std::abs(int(sample)));
  }
  return peak / 32768.0;
}

}  // namespace

TEST_F(VTFrontEndIntegration, ASavedTakeWritesTheVoiceBetweenAAndBAndEndsWithOne) {
  const std::unique_ptr<QProcess> program = StartRecorder();
  const QString recorder = WaitForWindow("^Voice Track Recorder");
  ASSERT_FALSE(recorder.isEmpty());
  RecordTone(recorder);
  if (qEnvironmentVariableIsSet("TREVALON_SCREENSHOT_VT")) {
    EXPECT_TRUE(WaitUntil([&] { return Grab(recorder, qEnvironmentVariable("TREVALON_SCREENSHOT_VT")); }));
  }
  Click(recorder, kSave);
  ASSERT_EQ(ExitCode(*program), 1) << program->readAllStandardError().toStdString();
  QFile saved(Output());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QString content = QString::fromUtf8(saved.readAll());
  const qsizetype a = content.indexOf("<Title>Song A</Title>");
  const qsizetype b = content.indexOf("<Title>Song B</Title>");
  const QRegularExpressionMatch voice =
      QRegularExpression(QStringLiteral("<Filename>([^<]*VoiceTrack-\\{[^<]*\\}\\.wav)</Filename>")).match(content);
  ASSERT_TRUE(voice.hasMatch()) << content.toStdString();
  EXPECT_LT(a, voice.capturedStart());
  EXPECT_LT(voice.capturedStart(), b);
  EXPECT_TRUE(voice.captured(1).startsWith(fRoot + "/VoiceTracks/")) << voice.captured(1).toStdString();
  // The tone of half scale came through: well above -20 dB.
  EXPECT_GT(PeakOfWav16(voice.captured(1)), 0.1);
  EXPECT_TRUE(content.contains("StartNext")) << content.toStdString();
}

TEST_F(VTFrontEndIntegration, CancelWritesNothingAndEndsWithZero) {
  const std::unique_ptr<QProcess> program = StartRecorder();
  const QString recorder = WaitForWindow("^Voice Track Recorder");
  ASSERT_FALSE(recorder.isEmpty());
  Click(recorder, kCancel);
  EXPECT_EQ(ExitCode(*program), 0);
  EXPECT_FALSE(QFile::exists(Output()));
}

// A voice file that cannot be written says why and changes nothing: no playlist is written, and the
// caller learns it from the exit code 2. The output folder is read-only in a mount namespace of the
// program's own (root may write into any folder otherwise).
TEST_F(VTFrontEndIntegration, AVoiceThatCannotBeSavedEndsWithTwoAndWritesNothing) {
  const QString folder = TempPath("station/VoiceTracks");
  ASSERT_TRUE(QDir().mkpath(folder));
  auto program = std::make_unique<QProcess>();
  QProcessEnvironment environment = fDisplay.Environment();
  environment.insert(Variables());
  program->setProcessEnvironment(environment);
  program->start(QStringLiteral("unshare"),
                 {"-m", "sh", "-c",
                  "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && shift && exec \"$@\"", "sh",
                  folder, QStringLiteral(TREVALON_PROGRAM), "-rootfolder", fRoot, "-mode", "vt", fPlaylist});
  ASSERT_TRUE(program->waitForStarted(10000));
  const QString recorder = WaitForWindow("^Voice Track Recorder");
  ASSERT_FALSE(recorder.isEmpty()) << program->readAllStandardError().toStdString();
  RecordTone(recorder);
  Click(recorder, kSave);
  const QString message = WaitForWindow("^Trevalon Voice Track Recorder$");
  ASSERT_FALSE(message.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", message, "key", "Return"});
  EXPECT_EQ(ExitCode(*program), 2);
  EXPECT_FALSE(QFile::exists(Output()));
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}
