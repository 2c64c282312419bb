/*
 * Tests the TCP server remote over real loopback sockets inside the test process. StartServer
 * configures and activates a server on a free port, TLineClient plays the clients, and
 * TRemoteCommandLog records the commands the server lets through. Answers are checked on the
 * socket, while accepted lines are checked in the command log, because a line that runs gets no
 * answer. The command log grows over a whole test, so the expected lists and indexes count from
 * the server's start.
 */
#include "TRemoteCommandLog.h"

#include "Classes/Instance/TInstanceTest.h"
#include "support/LoopbackPorts.h"
#include "support/SlowClients.h"

#include "modules/TCPRemote/TTCPClientRemote.h"
#include "modules/TCPRemote/TTCPServerRemote.h"

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// One loopback client of the server, line by line.
class TLineClient {
public:
  explicit TLineClient(int iPort, const char* iAddress = "127.0.0.1")
      : fSocket(ConnectToLoopbackAddress(iAddress, iPort)) {}
  ~TLineClient() {
    if (fSocket >= 0) ::close(fSocket);
  }
  bool Connected() const { return fSocket >= 0; }
  bool Send(const QByteArray& iLine) { return SendAll(fSocket, iLine); }
  // The next line the server sends (without CR LF); empty when the connection ended first.
  QByteArray ReadLine() {
    // Bytes left over from the last call count too, so a line that arrived in two parts, or
    // together with the one before it, is still found.
    fPending += ReceiveUntil(fSocket, [this](const QByteArray& iData) { return (fPending + iData).contains('\n'); });
    const qsizetype end = fPending.indexOf('\n');
    if (end < 0) return {};
    // For "AUTH OK\r\nsecond\r\n" the line feed is at 8: the first 8 bytes lose their CR and give
    // "AUTH OK", then 9 bytes are removed and "second\r\n" waits for the next call.
    const QByteArray line = fPending.left(end).chopped(fPending.at(end - 1) == '\r' ? 1 : 0);
    fPending.remove(0, end + 1);
    return line;
  }
  bool ClosedByServer() {
    QByteArray rest;
    return ReceiveUntilClosedWithin(fSocket, rest);
  }

private:
  int fSocket;
  QByteArray fPending;
};

}  // namespace

class TCPServerRemoteIntegration : public TInstanceTest {
protected:
  void SetUp() override { CreateInstance(); }
  void TearDown() override {
    // The command log was built on a reference to the server, so it goes before the server, and
    // both go before the instance they were made with.
    fCommands.reset();
    fServer = {};
    TInstanceTest::TearDown();
  }
  // Starts a server on a free loopback port with the settings given as configuration keys.
  void StartServer(const QString& iPassword, const QString& iCommandPrefix = {}, const QString& iBindIP = "127.0.0.1") {
    fServer = MakeRef<TTCPServerRemote>(fInstance);
    // The log is attached before the server is activated, so that no command can run unrecorded.
    fCommands = std::make_unique<TRemoteCommandLog>(fInstance, *fServer);
    fPort = FreeLoopbackPort();
    const Ref<IConfigValues> values = fServer->GetConfig();
    values->WriteInteger("Port", fPort);
    values->WriteString("BindIP", iBindIP);
    values->WriteString("CommandPrefix", iCommandPrefix);
    values->WriteString("Password", iPassword.isEmpty() ? QString() : "base64:" + iPassword.toUtf8().toBase64());
    fServer->SetConfig(values);
    fServer->SetActive(true);
    // A failed bind is reported in the log and not thrown, hence the log lines in the message.
    ASSERT_TRUE(fServer->GetActive()) << LogLines().join('\n').toStdString();
  }

  Ref<TTCPServerRemote> fServer;
  std::unique_ptr<TRemoteCommandLog> fCommands;
  int fPort = 0;
};

// Each line and the server's answer ("" for none) in order, on one connection to a server with the
// password "secret": only the exact authentication line lets commands through.
TEST_F(TCPServerRemoteIntegration, APasswordLetsOnlyAuthenticatedLinesRun) {
  StartServer("secret");
  TLineClient client(fPort);
  ASSERT_TRUE(client.Connected());
  // Lower case, a wrong password and a blank after the right one are all refused, and a refusal
  // leaves the connection open for the next try.
  const std::vector<std::pair<QByteArray, QByteArray>> exchange = {
      {"PLAYER 1-1 START", "AUTH REQUIRED"}, {"auth secret", "AUTH REQUIRED"}, {"AUTH wrong", "AUTH REQUIRED"},
      {"AUTH secret ", "AUTH REQUIRED"},      {"AUTH secret", "AUTH OK"},      {"PLAYER 1-2 START", ""}};
  for (const auto& [line, answer] : exchange) {
    ASSERT_TRUE(client.Send(line + "\r\n"));
    if (!answer.isEmpty()) {
      EXPECT_EQ(client.ReadLine(), answer) << line.constData();
    }
  }
  // The list has one entry, which also proves that the refused "PLAYER 1-1 START" was not kept and
  // run after the authentication.
  EXPECT_EQ(fCommands->Commands(1), QStringList{"PLAYER 1-2 START"});
}

TEST_F(TCPServerRemoteIntegration, WithoutAPasswordEveryLineRunsAndTheLogTellsConnections) {
  StartServer({});
  {
    TLineClient client(fPort);
    // With no password set, "AUTH x" is a command like any other. The semicolon does not split a
    // line here, and the empty line at the end runs nothing.
    ASSERT_TRUE(client.Send("AUTH x\nSYSTEMLOG a;SYSTEMLOG b\r\n\r\n"));
    EXPECT_EQ(fCommands->Commands(2), (QStringList{"AUTH x", "SYSTEMLOG a;SYSTEMLOG b"}));
  }
  // The client's destructor has closed the connection at the end of the block; the pending
  // messages are handled before the server is switched off, and each event must be logged once.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  fServer->SetActive(false);
  EXPECT_EQ(LogLines().filter("Info:TCP/IP Server: Connect from 127.0.0.1").size(), 1) << LogLines().join('\n').toStdString();
  EXPECT_EQ(LogLines().filter("Info:TCP/IP Server: Disconnect from 127.0.0.1").size(), 1);
}

TEST_F(TCPServerRemoteIntegration, APrefixAndOneBlankMustLeadTheLine) {
  StartServer({}, "STUDIO");
  TLineClient client(fPort);
  // Only the prefix and one blank are cut off: "STUDIO  SYSTEMLOG y" has two blanks, so the second
  // stays in front of the command. A missing blank, another case or no prefix at all makes the
  // line run nothing.
  ASSERT_TRUE(client.Send("STUDIOSYSTEMLOG x\nstudio SYSTEMLOG x\nSTUDIO  SYSTEMLOG y\nSYSTEMLOG x\nSTUDIO SYSTEMLOG x\n"));
  EXPECT_EQ(fCommands->Commands(2), (QStringList{" SYSTEMLOG y", "SYSTEMLOG x"}));
}

TEST_F(TCPServerRemoteIntegration, ATooLongLineEndsThatConnectionOnly) {
  StartServer({});
  TLineClient first(fPort), second(fPort);
  // The limit of 16384 bytes does not count the line end: this line just fits, and the one with
  // 16385 closes the connection. The client remote instead drops such a line and stays connected.
  ASSERT_TRUE(first.Send(QByteArray(16384, 'x') + "\r\n"));
  EXPECT_EQ(fCommands->Commands(1).value(0).size(), 16384);
  ASSERT_TRUE(first.Send(QByteArray(16385, 'y') + "\n"));
  EXPECT_TRUE(first.ClosedByServer());
  ASSERT_TRUE(second.Send("SYSTEMLOG still here\n"));
  // The second entry is the other client's line, so the overlong one left no command behind.
  EXPECT_EQ(fCommands->Commands(2).value(1), "SYSTEMLOG still here");
}

// Idle connections from one address, as many as the server serves in all: those beyond the share
// of one address are closed, and a client from another address is still served.
TEST_F(TCPServerRemoteIntegration, AFloodFromOneAddressLeavesRoomForOthers) {
  StartServer({});
  TClientSockets flood;
  for (int i = 0; i < 64; ++i) ASSERT_GE(flood.Add(ConnectLoopback(fPort, "127.0.0.2")), 0);
  EXPECT_TRUE(OneIsClosed(flood.Sockets()));
  TLineClient client(fPort);
  ASSERT_TRUE(client.Send("SYSTEMLOG served\n"));
  EXPECT_EQ(fCommands->Commands(1), QStringList{"SYSTEMLOG served"});
}

TEST_F(TCPServerRemoteIntegration, LinesOfTwoClientsRunInTheOrderTheyArrived) {
  StartServer({});
  TLineClient first(fPort), second(fPort);
  // Pointers, because a client owns its socket and closes it when it is destroyed.
  const std::vector<std::pair<TLineClient*, QByteArray>> lines = {
      {&first, "A1"}, {&second, "B1"}, {&second, "B2"}, {&first, "A2"}};
  QStringList expected;
  for (const auto& [client, line] : lines) {
    ASSERT_TRUE(client->Send(line + "\n"));
    expected.append(QString::fromLatin1(line));
    // Waiting for each command before sending the next line fixes the order of arrival, which two
    // separate connections would not otherwise guarantee.
    ASSERT_EQ(fCommands->Commands(int(expected.size())), expected);
  }
}

TEST_F(TCPServerRemoteIntegration, TwoBindAddressesListenWithTheSamePort) {
  StartServer({}, {}, "127.0.0.1; 127.0.0.2");
  TLineClient first(fPort, "127.0.0.1"), second(fPort, "127.0.0.2");
  ASSERT_TRUE(first.Connected());
  ASSERT_TRUE(second.Connected());
  // Sending through the second address shows that it is served and not merely bound.
  ASSERT_TRUE(second.Send("B\n"));
  EXPECT_EQ(fCommands->Commands(1), QStringList{"B"});
}

TEST_F(TCPServerRemoteIntegration, WritesReachOnlyAuthenticatedClients) {
  StartServer("secret");
  TLineClient member(fPort), stranger(fPort);
  ASSERT_TRUE(member.Send("AUTH secret\n"));
  ASSERT_EQ(member.ReadLine(), "AUTH OK");
  // WriteLine adds the line end itself and sends "?" for the character outside ASCII; SendString
  // below has to bring its own CR LF.
  fServer->WriteLine(QStringLiteral("for members ü"));
  EXPECT_EQ(member.ReadLine(), "for members ?");
  ASSERT_TRUE(stranger.Send("AUTH secret\n"));
  // The first line this client ever reads is the answer to its password, so the text written
  // before it authenticated did not reach it.
  EXPECT_EQ(stranger.ReadLine(), "AUTH OK");
  fServer->SendString("second\r\n");
  EXPECT_EQ(stranger.ReadLine(), "second");
  EXPECT_EQ(member.ReadLine(), "second");
}

// This program's client remote at this program's server with a password outside ASCII: the
// server's "AUTH OK" reaches the client as a line, which it runs as a command.
TEST_F(TCPServerRemoteIntegration, TheClientRemoteAuthenticatesWithAPasswordOutsideASCII) {
  StartServer("Grüße");
  const Ref<TTCPClientRemote> client = MakeRef<TTCPClientRemote>(fInstance);
  // Attached before the client is activated, or "AUTH OK" could arrive unrecorded; declared after
  // the client, so it is destroyed first.
  TRemoteCommandLog clientCommands(fInstance, *client);
  const Ref<IConfigValues> values = client->GetConfig();
  values->WriteString("Host", "127.0.0.1");
  values->WriteInteger("Port", fPort);
  values->WriteString("Password", "base64:" + QStringLiteral("Grüße").toUtf8().toBase64());
  client->SetConfig(values);
  client->SetActive(true);
  EXPECT_EQ(clientCommands.Commands(1), QStringList{"AUTH OK"});
  fServer->WriteLine("SYSTEMLOG from the server");
  EXPECT_EQ(clientCommands.Commands(2).value(1), "SYSTEMLOG from the server");
}

TEST_F(TCPServerRemoteIntegration, AnAddressThatCannotBeBoundKeepsTheServerInactive) {
  fServer = MakeRef<TTCPServerRemote>(fInstance);
  const Ref<IConfigValues> values = fServer->GetConfig();
  // The second address is from a range reserved for documentation, which no interface here should
  // have, so binding it fails. One such address is enough to keep the whole server inactive,
  // although the first could be bound.
  values->WriteString("BindIP", "127.0.0.1, 192.0.2.1");
  values->WriteInteger("Port", FreeLoopbackPort());
  fServer->SetConfig(values);
  fServer->SetActive(true);
  EXPECT_FALSE(fServer->GetActive());
  EXPECT_EQ(LogLines().filter("Error (de-)activating object \"TCP/IP Server\"").size(), 1) << LogLines().join('\n').toStdString();
}
