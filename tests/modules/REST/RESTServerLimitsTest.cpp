// What slow and numerous clients get from a REST server: deadlines, places per address, threads.
#include "RESTTestClient.h"
#include "RESTTestUsers.h"

#include "Classes/Instance/TInstanceTest.h"
#include "support/SlowClients.h"
#include "support/TestCertificates.h"

#include "modules/REST/TBaseRESTServer.h"
#include "modules/REST/TTrevalonAuthManager.h"

#include <QDir>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Real time: the bound only keeps a broken server from hanging the test.
constexpr auto kStateBound = std::chrono::seconds(60);

}  // namespace

// A server of the scope "RESTRemote" on 127.0.0.1 whose owner may hold requests to "/block" until
// the test releases them.
class RESTServerLimits : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    QDir().mkpath(TempPath("config"));
    CreateInstance();
    fServer = std::make_unique<TBaseRESTServer>(fInstance, "RESTRemote");
    fServer->SetOnProcessRequestAuthenticated(
        [this](TRESTRequestInfo& ioRequest, const TAuthInfo& iAuthInfo, TRESTResponseInfo& oResponse) {
          ++fHandled;
          oResponse.ContentText = iAuthInfo.UserName;
          if (ioRequest.Document != "/block") return;
          std::unique_lock lock(fGate);
          ++fBlocked;
          fChanged.notify_all();
          fChanged.wait_for(lock, kStateBound, [this] { return fReleased; });
        });
    const int userID = AddTestUser(fServer->AuthManager(), "alice", "pw", "GeneralRead");
    fToken = fServer->AuthManager().IssueToken(static_cast<std::uint32_t>(userID)).AccessToken;
    fAuthLine = BearerHeader(fToken) + "\r\n";
  }
  void TearDown() override {
    Release();
    // The handlers still returning use this fixture's gate: the server's threads end first.
    fServer.reset();
    TInstanceTest::TearDown();
  }

  void Start(const TRESTConnectionLimits& iLimits, TRESTServerMode iMode = smHTTP) {
    TRESTServerSettings settings;
    settings.ServerMode = iMode;
    settings.BindAddress = "127.0.0.1";
    settings.Limits = iLimits;
    if (iMode != smHTTP) {
      QString key;
      ASSERT_TRUE(MakeSelfSignedCertificate(TempPath(), fCertificate, key));
      settings.SSLCertificateFile = fCertificate;
      settings.SSLKeyFile = key;
    }
    fServer->SetSettings(settings);
    fServer->SetActive(true);
  }
  TTestHTTPReply Get(const QString& iPath) {
    TTestHTTPRequest request;
    request.URL = QStringLiteral("http://127.0.0.1:%1%2").arg(fServer->BoundPort()).arg(iPath);
    request.Headers = {BearerHeader(fToken)};
    return PerformTestRequest(request);
  }
  bool WaitForBlocked(std::size_t iCount) {
    std::unique_lock lock(fGate);
    return fChanged.wait_for(lock, kStateBound, [&] { return fBlocked == iCount; });
  }
  void Release() {
    {
      std::lock_guard lock(fGate);
      fReleased = true;
    }
    fChanged.notify_all();
  }

  std::unique_ptr<TBaseRESTServer> fServer;
  QString fToken;
  QByteArray fAuthLine;
  QString fCertificate;
  std::atomic<int> fHandled{0};
  std::mutex fGate;
  std::condition_variable fChanged;
  std::size_t fBlocked = 0;
  bool fReleased = false;
};

TEST_F(RESTServerLimits, AClientTooSlowForItsDeadlineIsCutOffUnhandled) {
  TRESTConnectionLimits limits;
  limits.HeadTimeoutMSecs = 200;
  limits.BodyGraceMSecs = 200;
  limits.MinBodyBytesPerSecond = 100000;
  Start(limits, smBoth);
  struct TCase {
    const char* What;
    bool TLS;
    QByteArray Start;
  };
  const TCase cases[] = {
      {"head", false, "GET /slow HTTP/1.1\r\nHost: x\r\nX-Slow: "},
      {"body", false, "POST /slow HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000\r\n" + fAuthLine + "\r\n"},
      // A TLS record header that announces a handshake message.
      {"TLS handshake", true, QByteArray("\x16\x03\x01\x02\x00", 5)},
  };
  for (const TCase& c : cases) {
    const int socket = ConnectLoopback(c.TLS ? fServer->BoundSSLPort() : fServer->BoundPort());
    ASSERT_GE(socket, 0) << c.What;
    ASSERT_TRUE(SendAll(socket, c.Start)) << c.What;
    EXPECT_TRUE(TrickleUntilClosed(socket)) << c.What;
    ::close(socket);
  }
  EXPECT_EQ(fHandled, 0);
  EXPECT_EQ(Get("/after").Status, 200);
}

TEST_F(RESTServerLimits, ACorrectClientBesideTwoHundredTricklingSocketsIsAnswered) {
  // The program's limits, with time enough that no trickling socket is cut off during the test.
  TRESTConnectionLimits limits;
  limits.HeadTimeoutMSecs = 600000;
  limits.KeepAliveTimeoutMSecs = 600000;
  Start(limits);
  TClientSockets tricklers;
  ASSERT_TRUE(tricklers.AddTricklers(fServer->BoundPort(), 200, 1, "GET /slow HTTP/1.1\r\nHost: x\r\n"));
  for (int i = 0; i < 3; ++i) {
    const TTestHTTPReply reply = Get("/fine");
    EXPECT_EQ(reply.Status, 200) << qPrintable(reply.Error);
  }
  // Stopping the server ends the connections it kept: they end without an answer; the others
  // were answered at once.
  fServer->SetActive(false);
  int refused = 0;
  int cutOff = 0;
  for (const int socket : tricklers.Sockets()) {
    const QByteArray answer = ReceiveUntilClosed(socket);
    if (answer.isEmpty())
      ++cutOff;
    else if (answer.startsWith("HTTP/1.1 503 ") && answer.contains("\r\nRetry-After: 5\r\n"))
      ++refused;
  }
  EXPECT_EQ(cutOff, static_cast<int>(limits.MaxConnectionsPerAddress));
  EXPECT_EQ(refused, 200 - cutOff);
}

// Four hundred clients over two hundred addresses trickle their request heads, more than the
// threads and their queue could hold: a correct client is answered at once, and none of them was
// refused or cut off to make room (their heads are read without a thread).
TEST_F(RESTServerLimits, TricklingHeadsOverManyAddressesTakeNoThread) {
  TRESTConnectionLimits limits;
  limits.HeadTimeoutMSecs = 600000;
  Start(limits);
  TClientSockets tricklers;
  ASSERT_TRUE(tricklers.AddTricklers(fServer->BoundPort(), 400, 200, "GET /slow HTTP/1.1\r\nHost: x\r\n"));
  for (int i = 0; i < 3; ++i) {
    const TTestHTTPReply reply = Get("/fine");
    EXPECT_EQ(reply.Status, 200) << qPrintable(reply.Error);
  }
  for (const int socket : tricklers.Sockets()) {
    char byte;
    EXPECT_LT(::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT), 0) << "answered or closed";
  }
}

// Slow clients over many addresses hold every thread and every place to wait, sending their bodies
// (a head is read without a thread): a correct client still gets its answer, as the client that
// has been reading its request the longest is cut off.
TEST_F(RESTServerLimits, ACorrectClientDisplacesTheSlowestOfTricklersHoldingEveryThread) {
  TRESTConnectionLimits limits;
  limits.MaxConnectionThreads = 4;
  limits.MaxWaitingConnections = 2;
  limits.HeadTimeoutMSecs = 600000;
  limits.BodyGraceMSecs = 600000;
  Start(limits);
  TClientSockets tricklers;
  ASSERT_TRUE(tricklers.AddTricklers(fServer->BoundPort(), 6, 6,
                                     "POST /slow HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000\r\n" + fAuthLine + "\r\n"));
  // A trickler counts as reading once its thread took it up: until then the correct client may be
  // refused, never after.
  long status = 0;
  for (const auto bound = std::chrono::steady_clock::now() + kStateBound;
       status != 200 && std::chrono::steady_clock::now() < bound;)
    status = Get("/fine").Status;
  EXPECT_EQ(status, 200);
  EXPECT_TRUE(OneIsClosed(tricklers.Sockets()));
}

TEST_F(RESTServerLimits, AnIdleKeepAliveConnectionMakesRoomForANewOne) {
  TRESTConnectionLimits limits;
  limits.MaxConnectionThreads = 2;
  limits.MaxWaitingConnections = 0;
  limits.KeepAliveTimeoutMSecs = 600000;
  Start(limits);
  std::vector<int> idle;
  for (int i = 0; i < 2; ++i) {
    idle.push_back(ConnectLoopback(fServer->BoundPort()));
    ASSERT_TRUE(SendAll(idle.back(), "GET /first HTTP/1.1\r\nHost: x\r\n" + fAuthLine + "\r\n"));
    ASSERT_TRUE(ReceiveResponse(idle.back(), "alice").startsWith("HTTP/1.1 200")) << i;
  }
  const TTestHTTPReply third = Get("/third");
  EXPECT_EQ(third.Status, 200) << qPrintable(third.Error);
  EXPECT_TRUE(OneIsClosed(idle));
  for (const int socket : idle) ::close(socket);
}

TEST_F(RESTServerLimits, ConnectionsBeyondTheThreadsAndTheirQueueAreAnswered503) {
  TRESTConnectionLimits limits;
  limits.MaxConnectionThreads = 2;
  limits.MaxWaitingConnections = 1;
  Start(limits);
  const int port = fServer->BoundPort();
  std::vector<int> sockets;
  for (int i = 0; i < 2; ++i) {
    sockets.push_back(ConnectLoopback(port));
    ASSERT_TRUE(SendAll(sockets.back(), "GET /block HTTP/1.1\r\nHost: x\r\n" + fAuthLine + "\r\n"));
  }
  ASSERT_TRUE(WaitForBlocked(2));
  // Every thread is busy: this request waits in the queue, the next one is answered 503.
  sockets.push_back(ConnectLoopback(port));
  ASSERT_TRUE(SendAll(sockets.back(), "GET /block HTTP/1.1\r\nHost: x\r\n" + fAuthLine + "\r\n"));
  const int refused = ConnectLoopback(port);
  ASSERT_TRUE(SendAll(refused, "GET /block HTTP/1.1\r\nHost: x\r\n" + fAuthLine + "\r\n"));
  const QByteArray answer = ReceiveUntilClosed(refused);
  ::close(refused);
  EXPECT_TRUE(answer.startsWith("HTTP/1.1 503 Service Unavailable\r\n")) << answer.constData();
  EXPECT_TRUE(answer.contains("\r\nRetry-After: 5\r\n")) << answer.constData();

  Release();
  EXPECT_TRUE(ReceiveResponse(sockets.front(), "alice").startsWith("HTTP/1.1 200"));
  for (const int socket : sockets) ::close(socket);
  // The closed connections hold their places until the threads take them; a request arriving
  // before that is answered 503, one after it 200.
  long status = 0;
  for (const auto bound = std::chrono::steady_clock::now() + kStateBound;
       status != 200 && std::chrono::steady_clock::now() < bound;)
    status = Get("/after").Status;
  EXPECT_EQ(status, 200);
}

// A client that ends its sending in the middle of a request has sent all it will: the server answers
// what it got and closes at once, long before the deadlines a slow client would be granted.
TEST_F(RESTServerLimits, AClientThatEndsSendingMidRequestIsAnsweredAndClosedAtOnce) {
  TRESTConnectionLimits limits;
  limits.HeadTimeoutMSecs = 600000;
  limits.BodyGraceMSecs = 600000;
  limits.KeepAliveTimeoutMSecs = 600000;
  Start(limits);
  const QByteArray first = "POST /first HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n" + fAuthLine + "\r\nabc";
  struct TCase {
    const char* Where;
    QByteArray Rest;
  } const cases[] = {
      {"request line", "GET /sec"},
      {"header line", "GET /second HTTP/1.1\r\nHost: x"},
      {"empty line", "GET /second HTTP/1.1\r\nHost: x\r\n"},
      {"body", "POST /second HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n" + fAuthLine + "\r\nabc"},
      {"garbage", "-Length: 48\r\n\r\ncommand=PL\xfe\xff\xff\xfa"},
  };
  for (const TCase& c : cases) {
    const int socket = ConnectLoopback(fServer->BoundPort());
    ASSERT_GE(socket, 0) << c.Where;
    ASSERT_TRUE(SendAll(socket, first + c.Rest)) << c.Where;
    ::shutdown(socket, SHUT_WR);
    QByteArray answer;
    EXPECT_TRUE(ReceiveUntilClosedWithin(socket, answer)) << c.Where;
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 ")) << c.Where << ": " << answer.constData();
    ::close(socket);
  }
  EXPECT_EQ(fHandled, 5);
}
