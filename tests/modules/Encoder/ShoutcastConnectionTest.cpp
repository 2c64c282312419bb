/*
 * Runs a Shoutcast connection against a small server inside the test process and checks login,
 * stream, listener count and title. The fake server answers on two neighbouring ports from two
 * threads: an HTTP server takes the administration requests, and a plain socket loop takes the
 * source's login and stream bytes. Both leave what they saw in members that the test thread reads
 * through locking or atomic accessors. The fixture owns the server, so its port is known when the
 * connection's settings are written, and the test then plays the programme until the expected
 * traffic shows up.
 */
#include "TStreamingTest.h"

#include "modules/Encoder/IEncoderConnectionList.h"
#include "support/LoopbackPorts.h"
#include "Classes/Config/IConfiguration.h"

#include <httplib.h>

#include <QByteArray>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A Shoutcast server as a source sees it: the version 1 login on port + 1 ("OK2", then the
// stream's headers and data) and the administration requests on the port (listeners and titles).
class TFakeShoutcastServer {
public:
  TFakeShoutcastServer() {
    // The fake needs two neighbouring ports, but only the first is known to be free. When port + 1
    // is taken, Listen gives -1 and another pair is tried, 50 times at most.
    for (int attempt = 0; attempt < 50 && fSourceSocket < 0; ++attempt) {
      fPort = FreeLoopbackPort();
      fSourceSocket = Listen(fPort + 1);
    }
    fAdmin.Get("/admin.cgi", [this](const httplib::Request& iRequest, httplib::Response& oResponse) {
      // Handlers run on the HTTP server's threads while the test reads the queries, hence the
      // lock.
      std::lock_guard lock(fLock);
      fAdminQueries.append(QByteArray::fromStdString(iRequest.target));
      if (iRequest.get_param_value("mode") == "viewxml")
        oResponse.set_content("<SHOUTCASTSERVER><CURRENTLISTENERS>3</CURRENTLISTENERS></SHOUTCASTSERVER>", "text/xml");
      else
        oResponse.set_content("OK", "text/plain");
    });
    // Binding comes before the threads start, so the administration port is taken by the time the
    // constructor returns.
    fAdmin.bind_to_port("127.0.0.1", fPort);
    fAdminThread = std::thread([this] { fAdmin.listen_after_bind(); });
    fSourceThread = std::thread([this] { ServeSource(); });
  }
  ~TFakeShoutcastServer() {
    // The flag is set before the listening socket is shut down: the shutdown wakes a waiting
    // accept, and the loop then ends, so the join below can return. This reaches the listening
    // socket only; a source that is still connected has to close its end first.
    fStopping = true;
    ::shutdown(fSourceSocket, SHUT_RDWR);
    ::close(fSourceSocket);
    fAdmin.stop();
    fAdminThread.join();
    fSourceThread.join();
  }

  int Port() const { return fPort; }
  // The login and headers the source sent, and how many stream bytes followed.
  QByteArray Login() {
    std::lock_guard lock(fLock);
    return fLogin;
  }
  qsizetype StreamBytes() { return fStreamBytes.load(); }
  QList<QByteArray> AdminQueries() {
    std::lock_guard lock(fLock);
    return fAdminQueries;
  }

private:
  static int Listen(int iPort) {
    const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(iPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(descriptor, 4) != 0) {
      ::close(descriptor);
      return -1;
    }
    return descriptor;
  }

  void ServeSource() {
    while (!fStopping) {
      const int client = ::accept(fSourceSocket, nullptr, nullptr);
      if (client < 0) return;
      QByteArray received;
      char buffer[4096];
      bool answered = false;
      for (ssize_t count; (count = ::recv(client, buffer, sizeof(buffer), 0)) > 0;) {
        // Once the blank line after the headers has come, data is only counted and no longer kept,
        // so received stays small.
        if (answered && received.contains("\r\n\r\n")) {
          fStreamBytes += count;
          continue;
        }
        received.append(buffer, count);
        // The source gets its answer at the end of its first line, the password, and only once per
        // connection.
        if (!answered && received.contains("\r\n")) {
          answered = true;
          ::send(client, "OK2\r\nicy-caps:11\r\n\r\n", 21, MSG_NOSIGNAL);
        }
        const qsizetype end = received.indexOf("\r\n\r\n");
        // The read that completes the headers may already carry stream data. With 120 bytes
        // received and the blank line at 80, 120 - 80 - 4 = 36 of them belong to the stream.
        if (end >= 0) fStreamBytes += received.size() - end - 4;
        std::lock_guard lock(fLock);
        // Until the headers are complete this holds what has come so far; afterwards it ends
        // before the blank line.
        fLogin = end >= 0 ? received.left(end) : received;
      }
      ::close(client);
    }
  }

  int fPort = 0;
  int fSourceSocket = -1;
  std::atomic<bool> fStopping{false};
  std::atomic<qsizetype> fStreamBytes{0};
  // Guards fLogin and fAdminQueries; fStopping and fStreamBytes are atomic and do without it.
  std::mutex fLock;
  QByteArray fLogin;
  QList<QByteArray> fAdminQueries;
  httplib::Server fAdmin;
  std::thread fAdminThread;
  std::thread fSourceThread;
};

class ShoutcastConnectionIntegration : public TStreamingTest {
protected:
  void ConfigureInstance(IConfiguration& iConfig) override {
    WriteConnection(iConfig, 0, "Shoutcast",
                    {{"Hostname", "127.0.0.1"}, {"Port", QString::number(fServer.Port())}, {"StreamID", "1"},
                     {"Title", "Trevalon FM"}, {"ConnectDelay", "1"}, {"FetchListenersInterval", "1"}});
    // The password has its own write call and is not among the plain keys above.
    iConfig.WritePassword("encoder", "Connection0", "Password", "pw");
  }
  // As a member it exists before SetUp runs and outlives TearDown, so the connection has a peer
  // for the whole test.
  TFakeShoutcastServer fServer;
};

// A stream ID logs in as "password:#sid" on port + 1 and sends the stream; listeners and titles
// go through the administration requests, the title in UTF-8. No title is sent before one is set.
TEST_F(ShoutcastConnectionIntegration, AVersion2StreamLogsInWithItsStreamID) {
  StartStreaming();
  // One read brings 4096 bytes at most, so passing 16000 takes several reads after the headers
  // ended, and the login is complete by then.
  ASSERT_TRUE(PlayUntil([&] { return fServer.StreamBytes() > 16000; })) << qPrintable(LogLines().join('\n'));
  const QByteArray login = fServer.Login();
  EXPECT_TRUE(login.startsWith("pw:#1\r\n")) << login.constData();
  for (const char* header : {"content-type: audio/mpeg", "icy-name: Trevalon FM", "icy-pub: 1", "icy-br: 128"})
    EXPECT_TRUE(login.contains(header)) << header << '\n' << login.constData();
  // 3 is the count in the fake server's viewxml answer.
  EXPECT_TRUE(PlayUntil([&] { return Connection(0)->GetListeners() == 3; })) << qPrintable(LogLines().join('\n'));
  fEncoder->GetConnections()->SetStreamTitle(QStringLiteral("Caf\u00e9"), true);
  EXPECT_TRUE(PlayUntil([&] {
    for (const QByteArray& query : fServer.AdminQueries())
      if (query.contains("mode=updinfo") && query.contains("song=Caf%C3%A9") && query.contains("sid=1")) return true;
    return false;
  })) << qPrintable(QString::fromLatin1(fServer.AdminQueries().join('\n')));
  // Titles go out in the order they were queued, so one sent at the connection would come first.
  int titles = 0;
  for (const QByteArray& query : fServer.AdminQueries()) titles += query.contains("mode=updinfo") ? 1 : 0;
  EXPECT_EQ(titles, 1) << qPrintable(QString::fromLatin1(fServer.AdminQueries().join('\n')));
}
