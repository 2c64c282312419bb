#include "TLoopbackPeer.h"

#include "support/AudioFixtures.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include <QProcess>

#include <gtest/gtest.h>

class AxiaProgramIntegration : public TTempFolderTest {};

// A station with an Axia GPIO remote and a WheatNet-IP mixer remote, each connected to a peer of
// the test, run headless. The mixer's ON switch of input 1 starts the automation of a playlist of
// one short item, which then runs empty: its Set GPI action reaches the Axia device; its switch of input 2 runs a script that
// writes to the device through the Axia remote and looks for a second one in vain. A GPO report
// posts the commands of two pins in pin order, and after the device drops the connection the
// remote logs in again.
TEST_F(AxiaProgramIntegration, TheAxiaRemoteRunsPinCommandsAndActionsAndScriptsReachTheDevice) {
  TLoopbackPeer device;
  TLoopbackPeer mixer;
  ASSERT_NE(device.Port(), 0);
  ASSERT_NE(mixer.Port(), 0);
  TAudioFixture fixture;
  fixture.Seconds = 0.3;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  const QString script = WriteTempFile("axia.trs", R"(
var Remote: IAxiaRemote;
begin
  AxiaRemote(0).SendString('GPI 2 HHxxx');
  SystemLog('pins ' + IntToStr(AXIA_MAX_PORT) + 'x' + IntToStr(AXIA_MAX_PIN));
  try
    Remote := AxiaRemote(1);
    SystemLog('axia 1: found');
  except
    on E: Exception do SystemLog('axia 1: ' + E.Message);
  end;
end.
)");
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/remote.ini",
                "[Remote0]\r\nType=AxiaTCPClient\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(device.Port()) +
                    "\r\nOFF3High=SYSTEMLOG first\r\nSTART3Low=SYSTEMLOG second\r\n"
                    "[Remote1]\r\nType=WheatNetMixer\r\nHost=127.0.0.1\r\nPort=" +
                    QByteArray::number(mixer.Port()) +
                    "\r\nInput1ChannelOn=AUTOMATION 1 ON;AUTOMATION 1 PLAY\r\nInput2ChannelOn=RUNSCRIPT " +
                    script.toUtf8() + "\r\n");
  WriteTempFile("station/config/PlaylistEmptyActions.tra",
                R"(<?xml version="1.0" encoding="UTF-8"?><ActionList><Action Class="LivewireSetGPI">)"
                "<Port>7</Port><State>hL</State></Action></ActionList>");

  // The pause keeps the program running; the commands the Axia remote posts wait behind it and run
  // when it ends. The mixer's commands run at once on its own thread.
  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest", "PLAYLIST 1 ADDFILE " + audio + ";SLEEP 15000"});
  QString log = ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("Added "); });
  const auto holds = [](const QByteArray& iText) {
    return [iText](const QByteArray& iData) { return iData.contains(iText); };
  };

  ASSERT_TRUE(device.Accept());
  EXPECT_EQ(device.ReceiveUntil(holds("ADD GPO\r\n")), "LOGIN\r\nADD GPO\r\n");
  ASSERT_TRUE(mixer.Accept());
  EXPECT_EQ(mixer.ReceiveUntil(holds("<INPUTSUBSCRIBE:2|ON:1>")), "<INPUTSUBSCRIBE:1|ON:1><INPUTSUBSCRIBE:2|ON:1>");

  ASSERT_TRUE(mixer.Send("<INPUT_EVENT:1|ON:1>"));
  EXPECT_TRUE(device.ReceiveUntil(holds("\r\n")).startsWith("GPI 7 xLxxx\r\n"));
  ASSERT_TRUE(mixer.Send("<INPUT_EVENT:2|ON:1>"));
  EXPECT_TRUE(device.ReceiveUntil(holds("GPI 2 HHxxx\r\n")).contains("GPI 2 HHxxx\r\n"));

  ASSERT_TRUE(device.Send("GPO 3 hHlLl\n"));
  device.CloseConnection();
  ASSERT_TRUE(device.Accept());
  EXPECT_EQ(device.ReceiveUntil(holds("ADD GPO\r\n")), "LOGIN\r\nADD GPO\r\n");

  ASSERT_TRUE(program.waitForFinished(120000));
  log += QString::fromUtf8(program.readAll());
  EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
  const qsizetype first = log.indexOf("\tInformation\tfirst\n");
  EXPECT_GE(first, 0) << log.toStdString();
  EXPECT_GT(log.indexOf("\tInformation\tsecond\n"), first) << log.toStdString();
  for (const char* line : {"\tInformation\tpins 24x5\n", "\tInformation\taxia 1: Unable to locate remote: No such item\n"})
    EXPECT_TRUE(log.contains(line)) << line << log.toStdString();
}
