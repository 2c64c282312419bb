#include "support/AudioFixtures.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

class AirenceProgramIntegration : public TTempFolderTest {
protected:
  // The program on the fake console library, with the commands given.
  void Start(QProcess& ioProgram, const QString& iCommands) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_LIBRARY_PATH", QStringLiteral(TREVALON_FAKELIBS));
    environment.insert("TREVALON_FAKE_AIRENCE_CALLS", TempPath("calls"));
    environment.insert("TREVALON_FAKE_AIRENCE_EVENTS", TempPath("events"));
    ioProgram.setProcessEnvironment(environment);
    ioProgram.setProcessChannelMode(QProcess::MergedChannels);
    EndWithTheTest(ioProgram);
    ioProgram.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", TempPath("station"), "-mode", "selftest", iCommands});
  }
  QStringList Calls() {
    QFile file(TempPath("calls"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  // The calls once they hold iCall (waiting in real time, bounded).
  QStringList CallsWith(const QString& iCall) {
    for (int i = 0; i < 12000 && !Calls().contains(iCall); ++i) QThread::msleep(10);
    return Calls();
  }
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
  Start(program, "PLAYLIST 1 ADDFILE " + audio + ";SLEEP 10000");
  QString log = ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("Added "); });
  Report("signal 27 on\n");
  log += ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("\tStart: "); });
  Report("signal 27 off\n");
  log += ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("\tStop: "); });
  ASSERT_TRUE(program.waitForFinished(120000));
  log += QString::fromUtf8(program.readAll());
  EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
  EXPECT_TRUE(log.contains("\tStop: ")) << log.toStdString();

  const QStringList calls = Calls();
  ASSERT_GE(calls.size(), 10) << calls.join('\n').toStdString();
  EXPECT_EQ(calls.mid(0, 6), QStringList({"airenceOpen", "airenceEnableLogging 0", "airenceSetReadMode 1000",
                                          "airenceSetControlSignalChangeCB", "airenceSetEncoderChangeCB",
                                          "airenceSetLed 255 0"}));
  // Cart 3's lamp on the "A" buttons.
  EXPECT_TRUE(calls.contains("airenceSetLed 5 0")) << calls.join('\n').toStdString();
  EXPECT_EQ(calls.mid(calls.size() - 4), QStringList({"airenceSetLed 255 0", "airenceClearControlSignalChangeCB",
                                                      "airenceClearEncoderChangeCB", "airenceClose"}));
}

// Cart lamps follow the default preset's carts: cart 3 playing lights its "A" button red, cart 1
// whose file is missing ends in an error and blinks red and yellow, fast.
TEST_F(AirenceProgramIntegration, CartLampsShowTheCartStates) {
  TAudioFixture fixture;
  fixture.Seconds = 30;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  QString carts;
  for (const auto& [left, file] : {std::pair{0, TempPath("missing.wav")}, std::pair{2, audio}})
    carts += QStringLiteral("<CartwallItem Class=\"Audio\" ID=\"{00000000-0000-0000-0000-00000000000%1}\" Left=\"%1\">"
                            "<PlaylistItem Class=\"File\"><Filename>%2</Filename></PlaylistItem></CartwallItem>")
                 .arg(left)
                 .arg(file);
  const QString page = WriteTempFile("pages/first.cwp", ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CartwallPage>"
                                                         "<CartwallItems>" + carts + "</CartwallItems></CartwallPage>")
                                                            .toUtf8());
  WriteTempFile("station/config/default.cwpx",
                QStringLiteral("<CartwallPages><CartwallPage Filename=\"%1\"/></CartwallPages>").arg(page).toUtf8());
  WriteTempFile("events", "");
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/remote.ini", "[Remote0]\r\nType=Airence\r\n");
  QProcess program;
  Start(program, "CARTWALL 3 START;CARTWALL 1 START;SLEEP 600000");
  EXPECT_TRUE(CallsWith("airenceSetLed 5 1").contains("airenceSetLed 5 1")) << Calls().join('\n').toStdString();
  EXPECT_TRUE(CallsWith("airenceSetLedBlink 1 1 3 2").contains("airenceSetLedBlink 1 1 3 2"))
      << Calls().join('\n').toStdString();
  program.kill();
  program.waitForFinished(60000);
}
