#include "TLoopbackPeer.h"
#include "TSASConsole.h"

#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include "modules/SAS/SASProtocol.h"

#include <QProcess>

#include <memory>

#include <gtest/gtest.h>

class SASScriptProgramIntegration : public TTempFolderTest {
protected:
  // The program headless with the remotes of iRemotes. The pause keeps it running; the commands
  // the consoles' GPIs post wait behind it in the remote controller's queue (it keeps the order of
  // commands) and run when it ends, before the program ends. Everything the test sends goes out
  // within it, long before it ends.
  void Start(QProcess& ioProgram, const QByteArray& iRemotes) {
    WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
    WriteTempFile("station/config/remote.ini", iRemotes);
    ioProgram.setProcessChannelMode(QProcess::MergedChannels);
    EndWithTheTest(ioProgram);
    ioProgram.start(QStringLiteral(TREVALON_PROGRAM),
                    {"-rootfolder", TempPath("station"), "-mode", "selftest", "SLEEP 15000"});
  }
  static QByteArray IPSAS(int iIndex, const TLoopbackPeer& iPeer, const QByteArray& iMore = {}) {
    return "[Remote" + QByteArray::number(iIndex) +
           "]\r\nType=IPSAS\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(iPeer.Port()) + "\r\n" + iMore;
  }
  static std::unique_ptr<TSASConsole> ConsoleOf(TLoopbackPeer& ioPeer) {
    return std::make_unique<TSASConsole>(
        [&](const std::function<bool(const QByteArray&)>& iDone) { return ioPeer.ReceiveUntil(iDone); },
        [&](const QByteArray& iBytes) { return ioPeer.Send(iBytes); });
  }
  QString Stop(QProcess& ioProgram) {
    ioProgram.terminate();
    EXPECT_TRUE(ioProgram.waitForFinished(60000));
    return QString::fromUtf8(ioProgram.readAll());
  }
};

// Two background scripts: one with only OnSASGPIOff hears every GPI-off event, numbered from 1;
// the other hears the frame (OnSASCommand) before the GPI-on event, and the GPI's configured
// command runs besides (once the pause has ended).
TEST_F(SASScriptProgramIntegration, BackgroundScriptsHearTheConsolesEvents) {
  TLoopbackPeer peer;
  ASSERT_NE(peer.Port(), 0);
  const QString offOnly =
      WriteTempFile("station/scripts/off.trs",
                    "procedure OnSASGPIOff(iRemote: ISASRemote; iNumber: integer);\n"
                    "begin if iRemote <> nil then SystemLog('gpi off ' + IntToStr(iNumber)); end;\n");
  const QString both = WriteTempFile(
      "station/scripts/both.trs",
      "procedure OnSASCommand(iRemote: ISASRemote; iCommand: integer; iData: string);\n"
      "begin if iCommand = SAS_GPI_EVENT then SystemLog('command ' + IntToStr(iCommand) + ' ' +\n"
      "  IntToStr(Ord(iData[1])) + ' ' + IntToStr(Ord(iData[2]))); end;\n"
      "procedure OnSASGPIOn(iRemote: ISASRemote; iNumber: integer);\n"
      "begin SystemLog('gpi on ' + IntToStr(iNumber)); end;\n");
  WriteTempFile("station/config/scripting.ini",
                ("[NotificationScript0]\r\nType=NotificationScript\r\nFilename=" + offOnly +
                 "\r\n[NotificationScript1]\r\nType=NotificationScript\r\nFilename=" + both + "\r\n")
                    .toUtf8());
  QProcess program;
  Start(program, IPSAS(0, peer, "GPI_1_On=SYSTEMLOG the configured command ran\r\n"));
  QString log = ReadOutputUntil(
      program, [](const QString& iLog) { return iLog.count("Loaded background script") == 2; });
  ASSERT_TRUE(peer.Accept()) << log.toStdString();
  const auto console = ConsoleOf(peer);
  for (const char* event : {"00 01", "00 00", "3F 00"}) {
    ASSERT_TRUE(console->Send(SAS_GPI_EVENT, BytesFromHex(event)));
    EXPECT_EQ(console->NextAck(), 0x06);
  }
  log += ReadOutputUntil(program, [](const QString& iLog) {
    return iLog.contains("gpi off 64") && iLog.contains("gpi on 1") && iLog.count("command 34") == 3 &&
           iLog.contains("the configured command ran");
  });
  log += Stop(program);
  EXPECT_EQ(log.count("\tgpi off "), 2) << log.toStdString();
  EXPECT_TRUE(log.contains("\tgpi off 1\n")) << log.toStdString();
  EXPECT_EQ(log.count("\tgpi on "), 1) << log.toStdString();
  EXPECT_LT(log.indexOf("\tcommand 34 0 1\n"), log.indexOf("\tgpi on 1\n")) << log.toStdString();
  EXPECT_TRUE(log.contains("\tcommand 34 63 0\n")) << log.toStdString();
  EXPECT_EQ(log.count("the configured command ran"), 1) << log.toStdString();
}

// With the remotes SAS, DHD, SAS, SASRemote(1) is the third: a script run by that console's GPI
// sends it a display text and a two-byte command; SASRemote(2) does not exist.
TEST_F(SASScriptProgramIntegration, ScriptsSendThroughTheSASRemoteOfTheirIndex) {
  TLoopbackPeer first;
  TLoopbackPeer third;
  ASSERT_NE(first.Port(), 0);
  ASSERT_NE(third.Port(), 0);
  const QString send =
      WriteTempFile("send.trs",
                    "begin SASRemote(1).SendCommand(SAS_SET_DISPLAY, 'AB');\n"
                    "SASRemote(1).SendCommand(SAS_EXT_SET_CHANNEL_ON, #5#1);\n"
                    "SystemLog('sources ' + IntToStr(SASRemote(1).GetAllSources.GetCount));\n"
                    "SASRemote(2); end.\n");
  QProcess program;
  Start(program, IPSAS(0, first) + "[Remote1]\r\nType=DHD\r\n" +
                     IPSAS(2, third, "OtherSource0=NEWS\r\nGPI_1_On=RUNSCRIPT " + send.toUtf8() + "\r\n"));
  ASSERT_TRUE(first.Accept());
  ASSERT_TRUE(third.Accept());
  const auto console = ConsoleOf(third);
  ASSERT_TRUE(console->Send(SAS_GPI_EVENT, BytesFromHex("00 01")));
  using TFrame = TSASConsole::TFrame;
  EXPECT_EQ(console->NextFrameOf(SAS_SET_DISPLAY), (TFrame{SAS_SET_DISPLAY, "AB"}));
  EXPECT_EQ(console->NextFrameOf(SAS_EXT_SET_CHANNEL_ON),
            (TFrame{SAS_EXT_SET_CHANNEL_ON, BytesFromHex("05 01")}));
  QString log =
      ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("No such remote (2)."); });
  log += Stop(program);
  EXPECT_TRUE(log.contains("\tsources 1\n")) << log.toStdString();
  EXPECT_EQ(console->BadFrames(), 0);
}
