/*
 * Runs the built program as a child process and drives it through its own TCP server remote. The
 * test writes a station folder with two remotes and a script, waits until the server's port
 * listens, authenticates, and sends RUNSCRIPT with the script's path. What the script writes to
 * the remote comes back on the socket; its other results are read from the program's log once the
 * process has ended.
 */
#include "support/LoopbackPorts.h"
#include "support/SlowClients.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include <QProcess>

#include <unistd.h>

#include <gtest/gtest.h>

class NetworkScriptProgramIntegration : public TTempFolderTest {};

// A script run through RUNSCRIPT writes to the authenticated client of the station's TCP server
// remote, finds its one TCP client remote but no second one, and sends once over TCP (to a port
// where nothing listens: an error) and UDP (which no one needs to receive).
TEST_F(NetworkScriptProgramIntegration, ScriptsSendThroughRemotesAndToAnyPeer) {
  const int port = FreeLoopbackPort();
  const int closedPort = FreeLoopbackPort();
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  // The script's indexes count per type: TCPClientRemote(0) is the section Remote1, so
  // TCPClientRemote(1) is already one too many.
  WriteTempFile("station/config/remote.ini",
                "[Remote0]\r\nType=TCPServer\r\nBindIP=127.0.0.1\r\nPort=" + QByteArray::number(port) +
                    "\r\nPassword=base64:" + QByteArray("pw").toBase64() +
                    "\r\n[Remote1]\r\nType=TCPClient\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(closedPort) +
                    "\r\nDummyMode=on\r\n");
  const QByteArray closed = QByteArray::number(closedPort);
  const QString script = WriteTempFile("network.trs", R"(
var Client: ITCPClientRemote;
begin
  TCPServerRemote(0).WriteLine('hello client');
  try
    TCPSendString('127.0.0.1', )" + closed + R"(, 'x');
    SystemLog('tcp: sent');
  except
    on E: Exception do SystemLog('tcp: failed');
  end;
  UDPSendString('127.0.0.1', )" + closed + R"(, 'x');
  SystemLog('udp: sent');
  SystemLog('client 0: ' + TCPClientRemote(0).GetHost);
  try
    Client := TCPClientRemote(1);
    SystemLog('client 1: found');
  except
    on E: Exception do SystemLog('client 1: ' + E.Message);
  end;
end.
)");

  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  // The pause keeps the program alive while the test connects and sends its lines.
  program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", TempPath("station"), "-mode", "selftest", "SLEEP 15000"});
  ASSERT_TRUE(program.waitForStarted());
  QString log;
  // At most 600 rounds of up to 100 ms, about a minute; the loop ends early when the program
  // exits, and the output gathered so far explains the failure.
  for (int i = 0; i < 600 && !Listening(port) && program.state() == QProcess::Running; ++i) {
    program.waitForReadyRead(100);
    log += QString::fromUtf8(program.readAll());
  }
  ASSERT_TRUE(Listening(port)) << log.toStdString();
  const int client = ConnectLoopback(port);
  ASSERT_GE(client, 0);
  const auto lineEnd = [](const QByteArray& iData) { return iData.endsWith("\r\n"); };
  ASSERT_TRUE(SendAll(client, "AUTH pw\r\n"));
  EXPECT_EQ(ReceiveUntil(client, lineEnd), "AUTH OK\r\n");
  ASSERT_TRUE(SendAll(client, "RUNSCRIPT " + script.toUtf8() + "\r\n"));
  EXPECT_EQ(ReceiveUntil(client, lineEnd), "hello client\r\n");
  ASSERT_TRUE(program.waitForFinished(120000));
  log += QString::fromUtf8(program.readAll());
  ::close(client);
  EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
  // The tab before and the line feed after each text make the match cover the whole message, not a
  // part of a longer one.
  for (const char* line : {"\tInformation\ttcp: failed\n", "\tInformation\tudp: sent\n",
                           "\tInformation\tclient 0: 127.0.0.1\n",
                           "\tInformation\tclient 1: Unable to locate remote: No such item\n"})
    EXPECT_TRUE(log.contains(line)) << line << log.toStdString();
}
