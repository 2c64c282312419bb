#include "support/LoopbackPorts.h"
#include "support/SlowClients.h"

#include "Classes/Net/ENetError.h"
#include "Classes/Net/TTCPClientSocket.h"
#include "Classes/Net/TTCPLineServer.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// What a line server's handlers saw, as "connect", "line <text>" and "disconnect" per client.
class TServerEvents {
public:
  TTCPLineServer::THandlers Handlers() {
    return {[this](TTCPLineServer::TConnection& iConnection) {
              {
                std::lock_guard lock(fMutex);
                fConnections.push_back(&iConnection);
              }
              Add("connect " + iConnection.PeerAddress());
            },
            [this](TTCPLineServer::TConnection& iConnection, const QByteArray& iLine) {
              if (iLine == "echo") iConnection.Write("echoed\r\n");
              Add("line " + QString::fromUtf8(iLine));
            },
            [this](TTCPLineServer::TConnection&) { Add("disconnect"); }};
  }
  // The events once there are at least iCount (waiting in real time, bounded).
  QStringList Events(int iCount) {
    std::unique_lock lock(fMutex);
    fChanged.wait_for(lock, std::chrono::seconds(60), [&] { return fEvents.size() >= iCount; });
    return fEvents;
  }
  // The connection of the iIndex-th client connected, once it has connected.
  TTCPLineServer::TConnection& Connection(std::size_t iIndex) {
    std::unique_lock lock(fMutex);
    fChanged.wait_for(lock, std::chrono::seconds(60), [&] { return fConnections.size() > iIndex; });
    return *fConnections.at(iIndex);
  }

private:
  void Add(const QString& iEvent) {
    std::lock_guard lock(fMutex);
    fEvents.append(iEvent);
    fChanged.notify_all();
  }
  std::mutex fMutex;
  std::condition_variable fChanged;
  QStringList fEvents;
  std::vector<TTCPLineServer::TConnection*> fConnections;
};

// Asks iHolds until it holds or a bound of real time passes (for a loaded machine).
bool PollUntil(const std::function<bool()>& iHolds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!iHolds())
    if (std::chrono::steady_clock::now() > end) return false;
  return true;
}

}  // namespace

TEST(TCPSocketsIntegration, TheLineServerCutsLinesAtLFAndDropsTheCRBeforeIt) {
  TServerEvents events;
  TTCPLineServer server("Test", events.Handlers(), 8);
  server.Start({"127.0.0.1"}, 0);
  const int client = ConnectLoopback(server.BoundPort());
  ASSERT_GE(client, 0);
  for (const QByteArray& piece : {QByteArray("a\r\nb"), QByteArray("c\n\n"), QByteArray("x\ry\n12345678\r\n")})
    ASSERT_TRUE(SendAll(client, piece));
  EXPECT_EQ(events.Events(6),
            (QStringList{"connect 127.0.0.1", "line a", "line bc", "line ", "line x\ry", "line 12345678"}));
  // One byte beyond the limit ends this connection.
  ASSERT_TRUE(SendAll(client, "123456789\n"));
  EXPECT_EQ(events.Events(7).value(6), "disconnect");
  QByteArray rest;
  EXPECT_TRUE(ReceiveUntilClosedWithin(client, rest));
  ::close(client);
}

TEST(TCPSocketsIntegration, StoppingTheServerEndsEveryConnectionAndFreesThePort) {
  TServerEvents events;
  TTCPLineServer server("Test", events.Handlers());
  server.Start({"127.0.0.1", "127.0.0.2"}, FreeLoopbackPort());
  const int port = server.BoundPort();
  const int first = ConnectToLoopbackAddress("127.0.0.1", port), second = ConnectToLoopbackAddress("127.0.0.2", port);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  ASSERT_TRUE(SendAll(second, "echo\n"));
  EXPECT_EQ(ReceiveUntil(second, [](const QByteArray& iData) { return iData.endsWith("\n"); }), "echoed\r\n");
  EXPECT_EQ(events.Events(3).size(), 3);
  server.Stop();
  EXPECT_EQ(events.Events(5).filter("disconnect").size(), 2);
  EXPECT_EQ(server.BoundPort(), 0);
  EXPECT_FALSE(Listening(port));
  for (const int client : {first, second}) ::close(client);
  // The port can be taken again at once.
  server.Start({"127.0.0.1"}, port);
  EXPECT_TRUE(Listening(port));
}

// A client that stops reading holds up neither the writer nor the clients that read: what its
// socket does not take waits for it, and only a backlog beyond what is kept for it cuts it off.
TEST(TCPSocketsIntegration, AClientThatStopsReadingHoldsUpNoWriterAndIsCutOffBeyondItsBacklog) {
  TServerEvents events;
  TTCPLineServer server("Test", events.Handlers(), 16384, std::chrono::hours(1));
  server.Start({"127.0.0.1"}, 0);
  TClientSockets sockets;
  const int stalled = sockets.Add(ConnectLoopback(server.BoundPort(), "127.0.0.1", 4096));
  TTCPLineServer::TConnection& toStalled = events.Connection(0);
  const int reader = sockets.Add(ConnectLoopback(server.BoundPort()));
  TTCPLineServer::TConnection& toReader = events.Connection(1);
  const QByteArray block(64 * 1024, 'x');
  // Writes the blocks to both clients, the reader taking each; false once the stalled one is cut off.
  const auto writeBlocks = [&](int iCount) {
    for (int i = 0; i < iCount; ++i) {
      EXPECT_TRUE(toReader.Write(block));
      EXPECT_EQ(ReceiveUntil(reader, [&](const QByteArray& iData) { return iData.size() >= block.size(); }).size(),
                block.size());
      if (!toStalled.Write(block)) return false;
    }
    return true;
  };
  // More than the sockets' buffers take, less than what is kept for a client.
  EXPECT_TRUE(writeBlocks(96));
  ASSERT_TRUE(SendAll(stalled, "still here\n"));
  EXPECT_EQ(events.Events(3).value(2), "line still here");
  EXPECT_FALSE(writeBlocks(128));
  EXPECT_EQ(events.Events(4).value(3), "disconnect");
  EXPECT_TRUE(toReader.Write("last\n"));
  EXPECT_EQ(ReceiveUntil(reader, [](const QByteArray& iData) { return iData.endsWith('\n'); }), "last\n");
}

// A client that takes nothing of what waits for it is cut off once the send time-out has passed.
TEST(TCPSocketsIntegration, AClientThatTakesNothingForTheSendTimeOutIsCutOff) {
  TServerEvents events;
  TTCPLineServer server("Test", events.Handlers(), 16384, std::chrono::milliseconds(100));
  server.Start({"127.0.0.1"}, 0);
  TClientSockets sockets;
  sockets.Add(ConnectLoopback(server.BoundPort(), "127.0.0.1", 4096));
  TTCPLineServer::TConnection& toStalled = events.Connection(0);
  // More than the sockets' buffers take.
  const QByteArray block(64 * 1024, 'x');
  for (int i = 0; i < 32; ++i)
    if (!toStalled.Write(block)) break;
  EXPECT_EQ(events.Events(2).value(1), "disconnect");
}

TEST(TCPSocketsIntegration, AnAddressThatCannotBeBoundRaisesAndLeavesNothingBound) {
  TServerEvents events;
  TTCPLineServer server("Test", events.Handlers());
  const int port = FreeLoopbackPort();
  EXPECT_THROW(server.Start({"127.0.0.1", "192.0.2.1"}, port), ENetError);
  EXPECT_EQ(server.BoundPort(), 0);
  EXPECT_FALSE(Listening(port));
}

TEST(TCPSocketsIntegration, TheClientSocketReadsWithoutWaitingAndNoticesAClosingPeer) {
  TServerEvents events;
  TTCPLineServer server("Test", events.Handlers());
  server.Start({"127.0.0.1"}, 0);
  TTCPClientSocket client;
  QStringList statuses;
  client.SetOnStatus([&](const QString& iStatus) { statuses.append(iStatus); });
  EXPECT_FALSE(client.Connected());
  client.Connect("127.0.0.1", server.BoundPort());
  EXPECT_TRUE(client.Connected());
  EXPECT_EQ(client.TakeInput(), QByteArray());
  client.Write("echo\n");
  // The answer comes when it comes: the check never waits, so the test asks until it is there.
  QByteArray answer;
  EXPECT_TRUE(PollUntil([&] {
    client.Connected();
    answer += client.TakeInput();
    return answer.endsWith('\n');
  }));
  EXPECT_EQ(answer, "echoed\r\n");
  server.Stop();
  EXPECT_TRUE(PollUntil([&] { return !client.Connected(); }));
  EXPECT_EQ(statuses, (QStringList{"Connected", "Disconnected"}));
  try {
    client.Write("x");
    ADD_FAILURE() << "no error";
  } catch (const ENetError& error) {
    EXPECT_EQ(error.Message(), "Not connected");
  }
}

TEST(TCPSocketsIntegration, ConnectingWhereNobodyListensRaisesWithTheReason) {
  TTCPClientSocket client;
  try {
    client.Connect("127.0.0.1", FreeLoopbackPort());
    ADD_FAILURE() << "no error";
  } catch (const ENetError& error) {
    EXPECT_FALSE(error.Message().isEmpty());
  }
  EXPECT_FALSE(client.Connected());
}
