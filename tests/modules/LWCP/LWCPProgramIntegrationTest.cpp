/*
 * Runs the real program as a child process against a loopback peer that plays the LWCP device. The
 * configuration and a listener script are written to a temporary station folder first, then the
 * program connects, logs in and exchanges lines with the peer. What the remote sends is checked at
 * the peer, and what the script hears is checked in the program's log.
 */
#include "TLoopbackPeer.h"

#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include <QProcess>

#include <gtest/gtest.h>

class LWCPProgramIntegration : public TTempFolderTest {};

// The program's "VXLWCP" remote logs in and selects studio 3; a background script hears the login
// answer and the line event, places a call through the remote and finds no second VX remote.
TEST_F(LWCPProgramIntegration, ScriptsHearLineEventsAndPlaceCalls) {
  // The peer comes first because its port goes into the remote's configuration.
  TLoopbackPeer peer;
  ASSERT_NE(peer.Port(), 0);
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  // The password is stored in base64 and has to arrive decoded in the login line.
  WriteTempFile("station/config/remote.ini",
                "[Remote0]\r\nType=VXLWCP\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(peer.Port()) +
                    "\r\nUser=op\r\nPassword=base64:" + QByteArray("pw").toBase64() + "\r\nStudio=3\r\n");
  // The ack makes the script place the call, so the peer sees it without further input. Index 1
  // does not exist, as Remote0 is the sole remote configured; the script catches the exception and
  // logs its message.
  const QString listener = WriteTempFile(
      "station/scripts/listener.trs",
      "procedure OnLWCPCommand(iRemote: IBaseLWCPRemote; iVerb, iObject: string; iProperties: IPersistentObject);\n"
      "begin\n"
      "  SystemLog('command ' + iVerb + ' ' + iObject + ' ' + iProperties.AsJSon(false, false));\n"
      "  if iVerb = 'ack' then begin\n"
      "    VXLWCPRemote(0).CallNumber(1, '555');\n"
      "    try\n"
      "      VXLWCPRemote(1);\n"
      "    except\n"
      "      on E: Exception do SystemLog(E.Message);\n"
      "    end;\n"
      "  end;\n"
      "end;\n"
      "procedure OnVXLineEvent(iRemote: IVXLWCPRemote; iLine, iHybrid: integer; iComment, iState, iCallState: string;\n"
      "  iTime, iCause: integer; iBusy: boolean; iRemoteText, iCallerID, iDirection: string);\n"
      "begin\n"
      "  if iBusy then SystemLog('line ' + IntToStr(iLine) + ' busy ' + iState)\n"
      "  else SystemLog('line ' + IntToStr(iLine) + ' free');\n"
      "end;\n");
  WriteTempFile("station/config/scripting.ini",
                ("[NotificationScript0]\r\nType=NotificationScript\r\nFilename=" + listener + "\r\n").toUtf8());
  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", TempPath("station"), "-mode", "selftest", "SLEEP 120000"});
  // The script must be loaded before the peer answers the login, or it could miss the ack.
  QString log = ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("Loaded background script"); });
  ASSERT_TRUE(peer.Accept()) << log.toStdString();
  // Waits for a number of line ends, since TCP may split or join the lines sent.
  const auto lines = [&](int iCount) {
    return peer.ReceiveUntil([&](const QByteArray& iData) { return iData.count("\r\n") >= iCount; });
  };
  EXPECT_EQ(lines(1), "login cc user=\"op\", password=\"pw\"\r\n");
  ASSERT_TRUE(peer.Send("ack cc logged=TRUE\r\n"));
  // The select comes from the remote, the call from the script: either may be first.
  const QByteArray answers = lines(2);
  EXPECT_TRUE(answers.contains("select studio id=3\r\n")) << answers.toStdString();
  EXPECT_TRUE(answers.contains("call studio.line#1 number=\"555\"\r\n")) << answers.toStdString();
  ASSERT_TRUE(peer.Send("event studio.line#12 busy=TRUE state=RINGING\r\n"));
  // Terminating before the script has logged the event could lose that line.
  log += ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("line 12"); });
  program.terminate();
  EXPECT_TRUE(program.waitForFinished(60000));
  log += QString::fromUtf8(program.readAll());
  // The log was gathered in three pieces. Each line must occur exactly once, so an event delivered
  // twice fails as well as a missing one.
  for (const char* line : {"\tInformation\tcommand ack cc {\"logged\":\"TRUE\"}\n", "\tInformation\tNo such remote (1).\n",
                           "\tInformation\tline 12 busy RINGING\n", "\tInformation\tTelos VX LWCP: logged in\n"})
    EXPECT_EQ(log.count(line), 1) << line << log.toStdString();
}
