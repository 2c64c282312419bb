#include "platform/encoder/TStreamServer.h"

#include "support/SlowClients.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Pushes stream bytes until iDone holds (a minute at most), letting the server's thread run between.
bool PushUntil(TStreamServer& ioServer, const std::function<bool()>& iDone) {
  const QByteArray chunk(4000, 'a');
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!iDone()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ioServer.Push(chunk.constData(), std::size_t(chunk.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// As PushUntil, but never more than iAhead bytes ahead of what a reading listener has received
// (iReceived; ioPushed counts what was pushed since it started reading): on a loaded machine a
// reader left behind by the pushing would be dropped as well.
bool PushPacedUntil(TStreamServer& ioServer, const std::atomic<qsizetype>& iReceived, qsizetype iAhead,
                    qsizetype& ioPushed, const std::function<bool()>& iDone) {
  const QByteArray chunk(4000, 'a');
  qsizetype& pushed = ioPushed;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!iDone()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (pushed - iReceived.load() < iAhead) {
      ioServer.Push(chunk.constData(), std::size_t(chunk.size()));
      pushed += chunk.size();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool BodyStarted(const QByteArray& iReceived) {
  const qsizetype head = iReceived.indexOf("\r\n\r\n");
  return head >= 0 && iReceived.size() > head + 4;
}

}  // namespace

// Hostile and slow clients beside a correct listener: each case holds some clients in a state, then
// a new listener asks for the stream and must get its bytes while they stay as they are.
TEST(StreamServer, ANewListenerGetsTheStreamBesideSlowAndIdleClients) {
  struct TCase {
    const char* Name;
    int IdleClients;        // connected, never send a request
    int SilentListeners;    // ask for the stream, never read
    int TricklingRequests;  // send a request head a byte at a time, never finish it
  };
  const TCase cases[] = {
      {"idle", 200, 0, 0},
      {"not reading", 0, 60, 0},
      {"trickling", 0, 0, 100},
      {"all at once", 60, 30, 60},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TStreamServer server("audio/mpeg", 40000, 4000, 400);
    QString error;
    ASSERT_TRUE(server.Listen("127.0.0.1", 0, error)) << error.toStdString();
    TClientSockets sockets;
    for (int i = 0; i < c.IdleClients; ++i) ASSERT_GE(sockets.Add(ConnectLoopback(server.Port())), 0);
    for (int i = 0; i < c.SilentListeners; ++i) {
      const int socket = sockets.Add(ConnectLoopback(server.Port(), "127.0.0.1", 4096));
      ASSERT_GE(socket, 0);
      ASSERT_TRUE(SendAll(socket, "GET /live HTTP/1.1\r\n\r\n"));
    }
    ASSERT_TRUE(sockets.AddTricklers(server.Port(), c.TricklingRequests, 1, "G"));
    ASSERT_TRUE(PushUntil(server, [&] { return server.ListenerCount() == c.SilentListeners; }));
    const int listener = sockets.Add(ConnectLoopback(server.Port()));
    ASSERT_GE(listener, 0);
    ASSERT_TRUE(SendAll(listener, "GET / HTTP/1.0\r\n\r\n"));
    std::atomic<bool> received{false};
    std::thread pushing([&] { PushUntil(server, [&] { return received.load(); }); });
    const QByteArray answer = ReceiveUntil(listener, BodyStarted);
    received = true;
    pushing.join();
    EXPECT_TRUE(answer.startsWith("HTTP/1.0 200 OK\r\n")) << answer.left(200).toStdString();
    EXPECT_TRUE(answer.contains("Content-Type: audio/mpeg\r\n"));
    EXPECT_TRUE(BodyStarted(answer));
  }
}

// A listener that stops reading is dropped once it is a whole ring behind; one that reads goes on.
TEST(StreamServer, AListenerAWholeRingBehindIsDropped) {
  TStreamServer server("audio/mpeg", 40000, 4000);
  QString error;
  ASSERT_TRUE(server.Listen("127.0.0.1", 0, error));
  TClientSockets sockets;
  const int slow = sockets.Add(ConnectLoopback(server.Port(), "127.0.0.1", 4096));
  const int reading = sockets.Add(ConnectLoopback(server.Port()));
  ASSERT_TRUE(SendAll(slow, "GET / HTTP/1.0\r\n\r\n"));
  ASSERT_TRUE(SendAll(reading, "GET / HTTP/1.0\r\n\r\n"));
  ASSERT_TRUE(PushUntil(server, [&] { return server.ListenerCount() == 2; }));
  std::atomic<qsizetype> received{0};
  std::atomic<qsizetype> read{0};
  std::thread reader([&] {
    read = ReceiveUntil(reading, [&](const QByteArray& iData) {
             received = iData.size();
             return iData.size() > 2000000;
           }).size();
  });
  // Half a ring ahead of the reading listener at most: only the slow one falls a whole ring behind.
  qsizetype pushed = 0;
  EXPECT_TRUE(PushPacedUntil(server, received, 20000, pushed, [&] { return server.ListenerCount() == 1; }));
  // The slow one sees its stream end after what its buffers held.
  EXPECT_LT(ReceiveUntil(slow, [](const QByteArray&) { return false; }).size(), 1000000);
  EXPECT_TRUE(PushPacedUntil(server, received, 20000, pushed, [&] { return read > 0; }));
  reader.join();
  EXPECT_GT(read, 2000000);
}

// Requests that are not served: a method other than GET, a head beyond its size, a client beyond
// the cap of clients. Each gets its status and the connection ends.
TEST(StreamServer, RequestsBeyondTheRulesAreRefused) {
  struct TCase {
    QByteArray Request;
    int ClientsBefore;  // idle clients connected first, with a cap of 3
    const char* Status;
  };
  const TCase cases[] = {
      {"POST / HTTP/1.0\r\nContent-Length: 3\r\n\r\nabc", 0, "HTTP/1.0 405"},
      {"GET /" + QByteArray(TStreamServer::kRequestHeadBytes + 10, 'x'), 0, "HTTP/1.0 431"},
      {"GET / HTTP/1.0\r\n\r\n", 3, "HTTP/1.0 503"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Status);
    TStreamServer server("audio/mpeg", 40000, 4000, 3);
    QString error;
    ASSERT_TRUE(server.Listen("127.0.0.1", 0, error));
    TClientSockets sockets;
    for (int i = 0; i < c.ClientsBefore; ++i) ASSERT_GE(sockets.Add(ConnectLoopback(server.Port())), 0);
    const int socket = sockets.Add(ConnectLoopback(server.Port()));
    ASSERT_GE(socket, 0);
    ASSERT_TRUE(SendAll(socket, c.Request));
    const QByteArray answer = ReceiveUntil(socket, [](const QByteArray&) { return false; });
    EXPECT_TRUE(answer.startsWith(c.Status)) << answer.left(100).toStdString();
  }
}

// The server listens where it is told: a port outside 1 to 65535 is refused (not taken modulo
// 65536), and an address bound is the only one served.
TEST(StreamServer, ListensOnlyWhereConfigured) {
  struct TCase {
    const char* Address;
    int Port;
    bool Listens;
  };
  const TCase cases[] = {{"127.0.0.1", 99999, false}, {"127.0.0.1", -1, false}, {"no.such.host.invalid", 0, false},
                         {"127.0.0.1", 0, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Address) + ":" + std::to_string(c.Port));
    TStreamServer server("audio/mpeg");
    QString error;
    EXPECT_EQ(server.Listen(c.Address, c.Port, error), c.Listens);
    EXPECT_EQ(error.isEmpty(), c.Listens) << error.toStdString();
    if (!c.Listens) continue;
    TClientSockets sockets;
    EXPECT_GE(sockets.Add(ConnectLoopback(server.Port())), 0);
    EXPECT_LT(sockets.Add(ConnectToLoopbackAddress("127.0.0.2", server.Port())), 0);
  }
}
