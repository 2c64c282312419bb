#include "Classes/Base/ERangeError.h"
#include "Classes/Net/ENetError.h"
#include "Classes/Net/TUDPSocket.h"

#include <QByteArray>
#include <QList>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>

namespace {

// A socket that keeps what it receives.
class TReceivingSocket {
public:
  explicit TReceivingSocket(int iPort)
      : fSocket(QStringLiteral("Test"), [this](const QByteArray& iDatagram, const QString&) {
          std::lock_guard lock(fMutex);
          fReceived.append(iDatagram);
          fChanged.notify_all();
        }) {
    fSocket.Open(iPort);
  }
  TUDPSocket& Socket() { return fSocket; }
  // What arrived once iCount datagrams did (or a minute passed, a safety net).
  QList<QByteArray> WaitFor(int iCount) {
    std::unique_lock lock(fMutex);
    fChanged.wait_for(lock, std::chrono::minutes(1), [&] { return fReceived.size() >= iCount; });
    return fReceived;
  }

private:
  std::mutex fMutex;
  std::condition_variable fChanged;
  QList<QByteArray> fReceived;
  TUDPSocket fSocket;
};

}  // namespace

// Programs on one computer share the port: a broadcast on the loopback network reaches every
// socket on it, the sender's own included, in the order sent.
TEST(UDPSocketIntegration, EverySocketOnThePortReceivesEachBroadcast) {
  TReceivingSocket first(0);
  const int port = first.Socket().BoundPort();
  ASSERT_NE(port, 0);
  TReceivingSocket second(port);
  EXPECT_EQ(second.Socket().BoundPort(), port);
  first.Socket().SendTo("127.255.255.255", port, "one");
  TUDPSocket::SendDatagram("127.255.255.255", port, "two");
  const QList<QByteArray> expected{"one", "two"};
  EXPECT_EQ(first.WaitFor(2), expected);
  EXPECT_EQ(second.WaitFor(2), expected);
  second.Socket().Close();
  EXPECT_FALSE(second.Socket().IsOpen());
  EXPECT_EQ(second.Socket().BoundPort(), 0);
  EXPECT_THROW(second.Socket().SendTo("127.0.0.1", port, "closed"), ENetError);
}

TEST(UDPSocketIntegration, BadPortsAndHostsRaise) {
  TUDPSocket socket(QStringLiteral("Test"), {});
  EXPECT_THROW(socket.Open(70000), ERangeError);
  EXPECT_FALSE(socket.IsOpen());
  EXPECT_THROW(socket.Open(-1), ERangeError);
  struct TCase {
    const char* Host;
    int Port;
    bool Range;
  };
  for (const TCase& c : {TCase{"127.0.0.1", 65536, true}, TCase{"", 9, false}, TCase{"no-such-host.invalid", 9, false}}) {
    SCOPED_TRACE(c.Host);
    if (c.Range)
      EXPECT_THROW(TUDPSocket::SendDatagram(c.Host, c.Port, "x"), ERangeError);
    else
      EXPECT_THROW(TUDPSocket::SendDatagram(c.Host, c.Port, "x"), ENetError);
  }
  // Nobody needs to listen.
  EXPECT_NO_THROW(TUDPSocket::SendDatagram("127.0.0.1", 9, "x"));
}
