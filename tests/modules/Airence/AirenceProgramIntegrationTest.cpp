#include "support/AudioFixtures.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

class AirenceProgramIntegration : public TTempFolderTest {
protected:
  void Report(const QByteArray& iLine) {
    QFile file(TempPath("events"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(iLine);
  }
};

// The program run headless with the fake console library: the fader start of USB 1 starts player
// 1-1, closing it pauses or stops it; the console is opened, its lamps cleared and the cart lamps
// set, and at the end everything is undone in order.
TEST_F(AirenceProgramIntegration, TheFaderStartOfAUSBChannelStartsAndStopsItsPlayer) {
  TAudioFixture fixture;
  fixture.Seconds = 30;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  WriteTempFile("events", "");
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/remote.ini",
                "[Remote0]\r\nType=Airence\r\nPlayer_0_0_USBChannel=1\r\nPlayer_0_0_PFL=on\r\n"
                "Player_0_0_UsePause=on\r\n");
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("LD_LIBRARY_PATH", QStringLiteral(TREVALON_FAKELIBS));
  environment.insert("TREVALON_FAKE_AIRENCE_CALLS", TempPath("calls"));
  environment.insert("TREVALON_FAKE_AIRENCE_EVENTS", TempPath("events"));
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest", "PLAYLIST 1 ADDFILE " + audio + ";SLEEP 10000"});
  QString log = ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("Added "); });
  Report("signal 27 on\n");
  log += ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("\tStart: "); });
  Report("signal 27 off\n");
  log += ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("\tStop: "); });
  ASSERT_TRUE(program.waitForFinished(120000));
  log += QString::fromUtf8(program.readAll());
  EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
  EXPECT_TRUE(log.contains("\tStop: ")) << log.toStdString();

  QFile callFile(TempPath("calls"));
  ASSERT_TRUE(callFile.open(QIODevice::ReadOnly));
  const QStringList calls = QString::fromUtf8(callFile.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(calls.size(), 10) << calls.join('\n').toStdString();
  EXPECT_EQ(calls.mid(0, 6), QStringList({"airenceOpen", "airenceEnableLogging 0", "airenceSetReadMode 1000",
                                          "airenceSetControlSignalChangeCB", "airenceSetEncoderChangeCB",
                                          "airenceSetLed 255 0"}));
  // Cart 3's lamp on the "A" buttons.
  EXPECT_TRUE(calls.contains("airenceSetLed 5 0")) << calls.join('\n').toStdString();
  EXPECT_EQ(calls.mid(calls.size() - 4), QStringList({"airenceSetLed 255 0", "airenceClearControlSignalChangeCB",
                                                      "airenceClearEncoderChangeCB", "airenceClose"}));
}
