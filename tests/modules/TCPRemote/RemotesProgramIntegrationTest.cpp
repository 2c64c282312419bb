#include "TLoopbackPeer.h"

#include "support/AudioFixtures.h"
#include "support/LoopbackPorts.h"
#include "support/SlowClients.h"
#include "support/TPseudoTerminalPair.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

class RemotesProgramIntegration : public TTempFolderTest {};

// A station with a TCP server remote (password "pw"), a serial remote on "COM1", one end of a socat
// pair, and a TCP client remote (password "pw2", prefix "STUDIO") that connects to the test's
// peer, run headless: a client of the server must authenticate before its player command runs, a
// line from the serial device and a prefixed line from the peer reach the system log, and a script
// writes to the peer through the client remote, found in the remote list.
TEST_F(RemotesProgramIntegration, TheConfiguredRemotesRunCommandsAndScriptsWriteThroughThem) {
  TPseudoTerminalPair terminals;
  const QString failure = terminals.Start(TempPath("ttyA"), TempPath("ttyB"));
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  TAudioFixture fixture;
  fixture.Seconds = 0.5;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  const int port = FreeLoopbackPort();
  TLoopbackPeer peer;
  ASSERT_NE(peer.Port(), 0);
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/serial.ini", "[COM1]\r\nDevice=" + TempPath("ttyA").toUtf8() + "\r\n");
  WriteTempFile("station/config/remote.ini",
                "[Remote0]\r\nType=TCPServer\r\nBindIP=127.0.0.1\r\nPort=" + QByteArray::number(port) +
                    "\r\nPassword=base64:" + QByteArray("pw").toBase64() +
                    "\r\n[Remote1]\r\nType=Serial\r\nPort=COM1\r\n[Remote2]\r\nType=TCPClient\r\nHost=127.0.0.1\r\nPort=" +
                    QByteArray::number(peer.Port()) + "\r\nPassword=base64:" + QByteArray("pw2").toBase64() +
                    "\r\nCommandPrefix=STUDIO\r\n");
  const QString script = WriteTempFile(
      "write.trs", "begin (Instance.GetRemoteController.GetItem(2) as ITCPRemote).WriteLine('hello from a script'); end.\n");

  // The pause keeps the program running; the remotes' commands wait behind it in the remote
  // controller's queue (it keeps the order of commands) and run when it ends, before the program
  // ends. Everything the test sends goes out within it, long before it ends.
  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest",
                 "PLAYLIST 1 ADDFILE " + audio + ";SLEEP 15000"});
  QString log = ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("Added "); });
  // The remotes start beside the playlist; the server is ready once it accepts (a bounded poll).
  for (int i = 0; i < 600 && !Listening(port) && program.state() == QProcess::Running; ++i) {
    program.waitForReadyRead(100);
    log += QString::fromUtf8(program.readAll());
  }
  ASSERT_TRUE(Listening(port)) << log.toStdString();

  const int client = ConnectLoopback(port);
  ASSERT_GE(client, 0);
  const auto lineEnd = [](const QByteArray& iData) { return iData.endsWith("\r\n"); };
  const auto exchange = [&](const QByteArray& iLine) {
    EXPECT_TRUE(SendAll(client, iLine + "\r\n"));
    return ReceiveUntil(client, lineEnd);
  };
  EXPECT_EQ(exchange("PLAYER 1-1 START"), "AUTH REQUIRED\r\n");
  EXPECT_EQ(exchange("AUTH pw"), "AUTH OK\r\n");
  ASSERT_TRUE(SendAll(client, "PLAYER 1-1 START\r\n"));

  ASSERT_TRUE(peer.Accept());
  EXPECT_EQ(peer.ReceiveUntil(lineEnd), "AUTH pw2\r\n");
  ASSERT_TRUE(peer.Send("STUDIOSYSTEMLOG x\r\nstudio SYSTEMLOG x\r\nSTUDIO SYSTEMLOG from the client\r\n"));
  ASSERT_TRUE(SendAll(client, "RUNSCRIPT " + script.toUtf8() + "\r\n"));

  const int device = ::open(TempPath("ttyB").toUtf8().constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(device, 0);
  ASSERT_EQ(::write(device, "SYSTEMLOG from serial\r", 22), 22);
  ::close(device);

  EXPECT_EQ(peer.ReceiveUntil(lineEnd), "hello from a script\r\n");
  ASSERT_TRUE(program.waitForFinished(120000));
  log += QString::fromUtf8(program.readAll());
  ::close(client);
  EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
  EXPECT_EQ(log.count("\tStart: "), 1) << log.toStdString();
  for (const char* line : {"\tInformation\tfrom the client\n", "\tInformation\tfrom serial\n"})
    EXPECT_TRUE(log.contains(line)) << line << log.toStdString();
  EXPECT_FALSE(log.contains("\tInformation\tx\n")) << log.toStdString();
}
