/*
 * Starts the real program as a child process and checks over HTTP and in its log that the REST
 * remote works from end to end. Each test first fills a root folder with ini files and a user
 * store, then starts the program on it and reads its output until the expected line appears. The
 * port is known only from that output, so no request can be made earlier. The final check looks
 * for a log text that appears only when the command has been carried out.
 */
#include "RESTTestClient.h"

#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include "Classes/Formats/IPersistentStorage.h"
#include "modules/REST/TSimpleAuthAdministration.h"
#include "modules/REST/TSimpleAuthManager.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

class RESTProgramIntegration : public TTempFolderTest {};

// The program with a REST remote in its configuration, as a station runs it (headless): the remote
// comes from the module list through the factory and the instance, and serves while the front end
// runs.
TEST_F(RESTProgramIntegration, TheProgramServesItsConfiguredRESTRemote) {
  const QString root = TempPath("station");
  // Port=0 lets the operating system pick a free port, so a port already taken on the test machine
  // does no harm; the real number is read from the log below.
  WriteTempFile("station/config/remote.ini",
                "[Remote0]\r\nType=REST\r\nServerMode=HTTP\r\nPort=0\r\nBindAddress=127.0.0.1\r\n");
  {
    // The inner block ends the test's own use of auth.db before the program is started on the same
    // folder.
    TSimpleAuthManager store(root + "/config/auth.db", "RESTRemote");
    TSimpleAuthAdministration(store).SaveUser({0, "studio", "", true, "GeneralRead,ExecuteCommand"}, "pw");
  }

  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  // The script does nothing but sleep, which keeps the front end, and with it the remote, running
  // while the test talks to it; the kill at the end comes long before the sleep is over.
  program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", root, "-mode", "selftest", "SLEEP 60000"});
  QString log = ReadOutputUntil(program, [](const QString& iLog) { return RESTListeningPort(iLog) != 0; });
  const int port = RESTListeningPort(log);
  // Port 0 means the listening line never came; the log then explains why, and the requests below
  // are not attempted.
  ASSERT_NE(port, 0) << qPrintable(log);
  const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);

  const TTestHTTPReply login =
      PerformTestRequest(FormPost(base + "/auth/token", "grant_type=password&username=studio&password=pw"));
  ASSERT_EQ(login.Status, 200) << login.Body.constData() << qPrintable(login.Error);
  const QString token = JSONBytesToPersistentStorage(login.Body)->AsObject()->FindString("access_token", {});
  // In a form body a plus sign stands for a space, so the program receives "SYSTEMLOG hello from
  // the web".
  TTestHTTPRequest execute = FormPost(base + "/execute", "command=SYSTEMLOG+hello+from+the+web");
  execute.Headers.append(BearerHeader(token));
  EXPECT_EQ(PerformTestRequest(execute).Body.trimmed(), "\"ok\"");

  log += ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("hello from the web"); });
  // The level column in front of the text shows a real log entry, not just an echo of the received
  // command.
  EXPECT_TRUE(log.contains("\tInformation\thello from the web")) << qPrintable(log);
  program.kill();
  program.waitForFinished(10000);
}

// One station sends a text command to another's REST remote: "RPC <base URL> <command>" in the
// first program reaches the second program's remote, which carries the command out (a background
// script there hears it).
TEST_F(RESTProgramIntegration, TheRPCCommandReachesAnotherInstancesRemote) {
  const QString remoteRoot = TempPath("studio-b");
  // The script puts "B heard " in front of the command, so that text in the log proves the script
  // ran and cannot come from the remote reporting the request.
  const QString listener = WriteTempFile(
      "studio-b/heard.trs", "procedure OnExecuteCommand(Command: string); begin SystemLog('B heard ' + Command); end;\n");
  WriteTempFile("studio-b/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("studio-b/config/scripting.ini",
                ("[NotificationScript0]\r\nType=NotificationScript\r\nFilename=" + listener + "\r\n").toUtf8());
  WriteTempFile("studio-b/config/remote.ini",
                "[Remote0]\r\nType=REST\r\nServerMode=HTTP\r\nPort=0\r\nBindAddress=127.0.0.1\r\n");
  {
    TSimpleAuthManager store(remoteRoot + "/config/auth.db", "RESTRemote");
    TSimpleAuthAdministration(store).SaveUser({0, "studio-a", "", true, "ExecuteCommand"}, "pw");
  }
  QProcess remote;
  remote.setProcessChannelMode(QProcess::MergedChannels);
  // A failing ASSERT leaves the test before the kill calls at the end, so the process is handed to
  // this helper before it is started.
  EndWithTheTest(remote);
  remote.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", remoteRoot, "-mode", "selftest", "SLEEP 120000"});
  const QRegularExpression listening("REST remote listening on HTTP port (\\d+)");
  // Both lines are needed, in whichever order they come: without the port there is nothing to
  // call, and a command sent before the script is loaded would go unheard.
  QString remoteLog = ReadOutputUntil(remote, [&](const QString& iLog) {
    return listening.match(iLog).hasMatch() && iLog.contains("Loaded background script " + listener);
  });
  // Without a match the captured text is empty and toInt gives 0, which the next line catches.
  const int port = listening.match(remoteLog).captured(1).toInt();
  ASSERT_NE(port, 0) << qPrintable(remoteLog);

  WriteTempFile("studio-a/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  QProcess sender;
  sender.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(sender);
  // The credentials travel inside the base URL. The semicolon separates two commands, so RPC
  // passes on just "PLAYER 1-1 START", and the sleep keeps the sender alive until it is killed.
  sender.start(QStringLiteral(TREVALON_PROGRAM),
               {"-rootfolder", TempPath("studio-a"), "-mode", "selftest",
                QStringLiteral("RPC http://studio-a:pw@127.0.0.1:%1 PLAYER 1-1 START;SLEEP 120000").arg(port)});
  remoteLog += ReadOutputUntil(remote, [](const QString& iLog) { return iLog.contains("B heard PLAYER 1-1 START"); });
  EXPECT_TRUE(remoteLog.contains("B heard PLAYER 1-1 START")) << qPrintable(remoteLog);
  sender.kill();
  sender.waitForFinished(10000);
  // Read after the process has ended, so that everything it wrote is included.
  const QString senderLog = QString::fromUtf8(sender.readAll());
  EXPECT_FALSE(senderLog.contains("Error executing REST command")) << qPrintable(senderLog);
  remote.kill();
  remote.waitForFinished(10000);
}
