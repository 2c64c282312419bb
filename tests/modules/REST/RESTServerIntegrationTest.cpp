/*
 * Tests the REST server below the plug-ins: sockets, TLS, authentication, parameters, size limits,
 * logging and error answers. The fixture builds a server with one user and a token, and its
 * callbacks record log lines, errors and parameters and let a test answer through fOwner. Those
 * callbacks run on the server's threads, so the recorded lists are shared under fMutex. A test
 * sets fOwner first, then calls Start, then sends requests either through the HTTP client or as
 * raw bytes where a proper client would refuse to send them.
 */
#include "RESTTestClient.h"
#include "RESTTestUsers.h"

#include "Classes/Instance/TInstanceTest.h"
#include "support/SlowClients.h"
#include "support/TestCertificates.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/LocalTime.h"
#include "Classes/Formats/IStrings.h"
#include "modules/REST/ERESTServerError.h"
#include "modules/REST/TBaseRESTServer.h"
#include "modules/REST/TRESTListener.h"
#include "modules/REST/TTrevalonAuthManager.h"

#include <QDir>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Whether a TLS handshake with the port succeeds for a client that offers at most iMaxVersion and
// accepts any certificate and any security level.
bool TLSHandshakeSucceeds(int iPort, int iMaxVersion) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(iPort));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool succeeded = false;
  // If the connection itself fails, the result stays false, just as for a refused handshake.
  if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    // The client library's own defaults may rule out old protocol versions and weak ciphers. With
    // them lifted here and in the cipher list, a failed handshake is the server's decision.
    SSL_CTX_set_security_level(context, 0);
    SSL_CTX_set_min_proto_version(context, TLS1_VERSION);
    SSL_CTX_set_max_proto_version(context, iMaxVersion);
    SSL_CTX_set_cipher_list(context, "ALL:@SECLEVEL=0");
    SSL* tls = SSL_new(context);
    SSL_set_fd(tls, socket);
    succeeded = SSL_connect(tls) == 1;
    // SSL_set_fd leaves the socket with the caller, so freeing the session does not close it and
    // it needs its own close.
    SSL_free(tls);
    SSL_CTX_free(context);
  }
  ::close(socket);
  return succeeded;
}

}  // namespace

// A server of the scope "RESTRemote" on loopback whose owner answers with what the test sets.
class RESTServerIntegration : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    QDir().mkpath(TempPath("config"));
    CreateInstance();
    fServer = std::make_unique<TBaseRESTServer>(fInstance, "RESTRemote");
    // Requests on several connections can log at the same time, so each callback takes the lock
    // before it appends.
    fServer->SetOnLogRequest([this](const QString& iLine) {
      std::lock_guard lock(fMutex);
      fAccessLog.append(iLine);
    });
    fServer->SetOnLogError([this](const QString& iText) {
      std::lock_guard lock(fMutex);
      fErrors.append(iText);
    });
    fServer->SetOnProcessRequestAuthenticated(
        [this](TRESTRequestInfo& ioRequest, const TAuthInfo& iAuthInfo, TRESTResponseInfo& oResponse) {
          {
            std::lock_guard lock(fMutex);
            // Parameters are recorded as one text, such as "a=1|b=2", and a request without
            // parameters as "-", so that it still leaves an entry.
            fSeenParams.append(ioRequest.Params->GetCount() ? ioRequest.Params->Join("|") : QString("-"));
          }
          oResponse.ContentText = iAuthInfo.UserName;
          // Called after the lock's block has ended, because a test's handler may take fMutex
          // itself and would otherwise deadlock. The user name is already set as the content, so a
          // handler that writes nothing still shows who was authenticated.
          if (fOwner) fOwner(ioRequest, oResponse);
        });
    const int userID = AddTestUser(fServer->AuthManager(), "alice", "pw", "GeneralRead");
    // The token is issued directly by the store, so these tests do not depend on the login
    // endpoint.
    fToken = fServer->AuthManager().IssueToken(static_cast<std::uint32_t>(userID)).AccessToken;
  }
  void TearDown() override {
    // The server goes first: its callbacks use this fixture and it was built on the instance that
    // the base class then takes down.
    fServer.reset();
    TInstanceTest::TearDown();
  }

  // Keeps every test on loopback whatever settings it passes; only the address is overwritten.
  void Start(TRESTServerSettings iSettings = {}) {
    iSettings.BindAddress = "127.0.0.1";
    fServer->SetSettings(iSettings);
    fServer->SetActive(true);
  }
  QString URL(const QString& iPath, bool iTLS = false) const {
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(iTLS ? "https" : "http")
        .arg(iTLS ? fServer->BoundSSLPort() : fServer->BoundPort())
        .arg(iPath);
  }
  TTestHTTPReply Get(const QString& iPath, bool iTLS = false) {
    TTestHTTPRequest request;
    request.URL = URL(iPath, iTLS);
    request.Headers = {BearerHeader(fToken)};
    request.CAFile = fCertificate;
    return PerformTestRequest(request);
  }
  QStringList AccessLog() {
    std::lock_guard lock(fMutex);
    return fAccessLog;
  }

  std::unique_ptr<TBaseRESTServer> fServer;
  QString fToken;
  QString fCertificate;
  // Read by the server's threads without a lock, so it has to be set before Start and left alone
  // while requests run.
  std::function<void(TRESTRequestInfo&, TRESTResponseInfo&)> fOwner;
  std::mutex fMutex;
  QStringList fAccessLog;
  QStringList fErrors;
  QStringList fSeenParams;
};

// A process the program starts (an encoder) must not inherit the listening socket: it would keep
// the port taken after the server moved to another port or the program ended.
TEST_F(RESTServerIntegration, TheListeningSocketClosesOnExec) {
  Start();
  int listening = 0;
  // Entries of this folder are links named after the descriptor numbers. Those of sockets point to
  // no real file, and QDir lists them only with the System filter.
  for (const QString& entry : QDir("/proc/self/fd").entryList(QDir::Files | QDir::System)) {
    const int descriptor = entry.toInt();
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    int accepting = 0;
    socklen_t flagLength = sizeof(accepting);
    // Keeps only the listening socket: getsockname fails for descriptors that are not sockets, and
    // SO_ACCEPTCONN tells the listener from accepted connections, which share its local port.
    if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.sin_family != AF_INET || ntohs(address.sin_port) != fServer->BoundPort() ||
        ::getsockopt(descriptor, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &flagLength) != 0 || !accepting)
      continue;
    ++listening;
    EXPECT_TRUE(::fcntl(descriptor, F_GETFD) & FD_CLOEXEC);
  }
  // Without this count the test would also pass if the loop had found no socket at all.
  EXPECT_EQ(listening, 1);
}

TEST_F(RESTServerIntegration, BearerAndBasicCredentialsAuthenticateAndTheRestIsChallenged) {
  Start();
  const TTestHTTPReply withToken = Get("/anything");
  EXPECT_EQ(withToken.Status, 200) << qPrintable(withToken.Error);
  EXPECT_EQ(withToken.Body, "alice");
  EXPECT_TRUE(withToken.Header("Server").startsWith("Trevalon/"));

  TTestHTTPRequest basic;
  basic.URL = URL("/anything");
  basic.Headers = {"Authorization: Basic " + QByteArray("alice:pw").toBase64()};
  EXPECT_EQ(PerformTestRequest(basic).Body, "alice");

  // A wrong token, a scheme written "bearer", no credentials: the Basic challenge of the scope.
  for (const QByteArray& header : {BearerHeader("WrongWrongWrong1"),
                                   "Authorization: bearer " + fToken.toUtf8(), QByteArray("X-None: 1")}) {
    // The second header carries the valid token, so its refusal is due to the lower-case scheme
    // alone.
    TTestHTTPRequest request;
    request.URL = URL("/anything");
    request.Headers = {header};
    const TTestHTTPReply refused = PerformTestRequest(request);
    EXPECT_EQ(refused.Status, 401) << header.constData();
    EXPECT_EQ(refused.Header("WWW-Authenticate"), "Basic realm=\"RESTRemote\"");
  }
}

TEST_F(RESTServerIntegration, FormBodyAndQueryAreMergedOnlyForFormPosts) {
  Start();
  for (const QByteArray& contentType :
       {QByteArray("application/x-www-form-urlencoded"), QByteArray("text/plain")}) {
    // The body "a=1" is the same both times and only the content type differs. In the query a plus
    // is a space and %2B a plus, so "x+y%2Bz" becomes "x y+z".
    TTestHTTPRequest request = FormPost(URL("/params?b=2&c=x+y%2Bz"), "a=1");
    request.Headers = {"Content-Type: " + contentType, BearerHeader(fToken)};
    EXPECT_EQ(PerformTestRequest(request).Status, 200);
  }
  std::lock_guard lock(fMutex);
  // Body parameters come before those of the query; sent as text/plain, the body adds none.
  EXPECT_EQ(fSeenParams, QStringList({"a=1|b=2|c=x y+z", "b=2|c=x y+z"}));
}

// A request that declares neither a length nor chunks has no body: it is answered at once, while
// the client keeps the connection open waiting for that answer.
TEST_F(RESTServerIntegration, RequestsWithoutADeclaredBodyAreHandledWithAnEmptyOne) {
  QStringList bodies;
  fOwner = [&](TRESTRequestInfo& iRequest, TRESTResponseInfo&) {
    // Taking the lock here works only because the fixture calls the handler after releasing it.
    std::lock_guard lock(fMutex);
    bodies.append(iRequest.Method + ":" + QString::fromUtf8(iRequest.Body));
  };
  Start();
  for (const char* method : {"PUT", "POST", "DELETE", "PATCH"}) {
    const QByteArray answer = RawHTTPExchange(
        fServer->BoundPort(),
        {QByteArray(method) + " /bodiless HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + BearerHeader(fToken) +
         "\r\n\r\n"},
        false);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << method << ": " << answer.left(100).constData();
  }
  std::lock_guard lock(fMutex);
  // Nothing after the colon means that the handler ran and saw an empty body.
  EXPECT_EQ(bodies, QStringList({"PUT:", "POST:", "DELETE:", "PATCH:"}));
}

TEST_F(RESTServerIntegration, EveryRequestGivesOneAccessLogLine) {
  Start();
  Get("/status?x=1");
  TTestHTTPRequest refused;
  refused.URL = URL("/refused");
  refused.UserAgent = "Agent \"007\"";
  PerformTestRequest(refused);
  // The log shows local time with its offset from UTC, so the expected zone is worked out for the
  // machine's time zone at the test clock's moment.
  const int offset = LocalUTCOffsetSeconds(LocalDateTimeToUnixMSecs(fClock.Now()));
  // The sign is written separately and the rest computed from the absolute value: -12600 seconds
  // give 3 hours and 210 % 60 = 30 minutes, so "-0330".
  const QString zone = QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', std::abs(offset) / 3600,
                                         std::abs(offset) / 60 % 60);
  // A refused request is logged as well, with an empty user name because nobody was authenticated.
  EXPECT_EQ(
      AccessLog(),
      QStringList(
          {QStringLiteral("127.0.0.1 - \"alice\" [15/Jan/2024:12:00:00 %1] \"GET /status?x=1 HTTP/1.1\" "
                          "200 - \"-\" \"TrevalonTest/1.0\"")
               .arg(zone),
           QStringLiteral("127.0.0.1 - \"\" [15/Jan/2024:12:00:00 %1] \"GET /refused HTTP/1.1\" 401 - "
                          "\"-\" \"Agent \"007\"\"")
               .arg(zone)}));
}

TEST_F(RESTServerIntegration, RequestsTheHTTPLibraryAnswersItselfAreLoggedToo) {
  Start();
  const QByteArray auth = BearerHeader(fToken) + "\r\n";
  struct TCase {
    QByteArray Request;
    QByteArray Status;
    // The request line and status as the access log shows them.
    QString Logged;
  };
  // Percent escapes are logged as they were sent, while a raw control byte becomes "?", so one
  // request cannot break its log line. An unknown method, a malformed first line and an excessive
  // length are turned down before the owner is asked.
  const TCase cases[] = {
      {"GET /a%0Ab%01 HTTP/1.1\r\nHost: x\r\n" + auth + "\r\n", "200", "\"GET /a%0Ab%01 HTTP/1.1\" 200"},
      {"BREW /pot HTTP/1.1\r\nHost: x\r\n\r\n", "400", "\"BREW /pot HTTP/1.1\" 400"},
      {"GET /x\x01y HTTP/1.1\r\nHost: x\r\n" + auth + "\r\n", "200", "\"GET /x?y HTTP/1.1\" 200"},
      {"NOT-HTTP\r\nHost: x\r\n\r\n", "400", "\"NOT-HTTP\" 400"},
      {"POST /big HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999\r\n" + auth + "\r\n", "413",
       "\"POST /big HTTP/1.1\" 413"},
  };
  for (const TCase& c : cases) {
    const QByteArray answer = RawHTTPExchange(fServer->BoundPort(), {c.Request}, true);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 " + c.Status))
        << c.Request.constData() << answer.left(40).constData();
    // Exactly one match is required: none would mean an unlogged refusal, two a request logged
    // both by the library's path and by the server's.
    const QStringList lines = AccessLog().filter(c.Logged);
    EXPECT_EQ(lines.size(), 1) << qPrintable(c.Logged) << qPrintable(AccessLog().join('\n'));
    for (const QString& line : lines) EXPECT_TRUE(line.startsWith("127.0.0.1 - ")) << qPrintable(line);
  }
  // Counts all lines, so an extra one that matches none of the cases fails the test too.
  EXPECT_EQ(AccessLog().size(), std::size(cases));
}

TEST_F(RESTServerIntegration, ErrorsBecomeStatus500AndNoTextCanInjectAHeader) {
  fOwner = [](TRESTRequestInfo& iRequest, TRESTResponseInfo& oResponse) {
    // The two paths cover both ways in which foreign text gets into an answer: a reason set by the
    // owner and the message of an exception.
    if (iRequest.Document == "/reason") {
      oResponse.ResponseNo = 409;
      oResponse.ResponseText = "Item locked\r\nX-Injected: yes\r\n\r\n<html>";
      return;
    }
    throw Exception("Disk full\r\nX-Injected: yes");
  };
  Start();
  const TTestHTTPReply reason = Get("/reason");
  EXPECT_EQ(reason.Status, 409);
  // The line breaks are dropped and the remaining text is joined, so it all stays within the
  // status line.
  EXPECT_EQ(reason.StatusLine, "HTTP/1.1 409 Item lockedX-Injected: yes<html>");
  EXPECT_EQ(reason.Header("X-Injected"), "");

  const TTestHTTPReply failed = Get("/fail");
  EXPECT_EQ(failed.Status, 500);
  EXPECT_EQ(failed.Body, "Disk full\r\nX-Injected: yes");
  EXPECT_EQ(failed.Header("X-Injected"), "");
  std::lock_guard lock(fMutex);
  // Only the exception is reported as an error; a status the owner chose itself, such as the 409,
  // is a normal answer.
  EXPECT_EQ(fErrors, QStringList({"Disk full\r\nX-Injected: yes"}));
}

TEST_F(RESTServerIntegration, ASlowHandlerHoldsOnlyItsOwnConnection) {
  std::mutex gate;
  std::condition_variable changed;
  bool slowStarted = false;
  bool released = false;
  fOwner = [&](TRESTRequestInfo& iRequest, TRESTResponseInfo& oResponse) {
    // Other paths return at once and keep the user name as their content; only "/slow" waits at
    // the gate.
    if (iRequest.Document != "/slow") return;
    std::unique_lock lock(gate);
    slowStarted = true;
    changed.notify_all();
    // Real time: the bound only keeps a broken server from hanging the test.
    oResponse.ContentText =
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return released; }) ? "released" : "timed out";
  };
  Start();
  TTestHTTPReply slow;
  std::thread slowClient([&] { slow = Get("/slow"); });
  {
    // The quick requests prove something only while the slow handler is really running, so the
    // test first waits for it to report that.
    std::unique_lock lock(gate);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return slowStarted; }));
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Get("/fast").Status, 200);
  {
    // The flag is changed under the mutex so that the handler cannot miss the notification between
    // testing the flag and starting to wait.
    std::lock_guard lock(gate);
    released = true;
  }
  changed.notify_all();
  slowClient.join();
  // The handler's other possible answer is "timed out", so this also shows that the release ended
  // the wait.
  EXPECT_EQ(slow.Body, "released");
}

TEST_F(RESTServerIntegration, BothModesServePlainAndTLSOnTheirOwnPortsWithTLS12AtLeast) {
  QString key;
  // The certificate goes into the fixture's field because Get passes that to the client as the
  // authority to trust; a self-signed certificate vouches for itself.
  ASSERT_TRUE(MakeSelfSignedCertificate(TempPath(), fCertificate, key));
  TRESTServerSettings settings;
  settings.ServerMode = smBoth;
  settings.SSLCertificateFile = fCertificate;
  settings.SSLKeyFile = key;
  Start(settings);
  ASSERT_NE(fServer->BoundPort(), fServer->BoundSSLPort());
  EXPECT_TRUE(fServer->IsSSLPort(fServer->BoundSSLPort()));
  EXPECT_FALSE(fServer->IsSSLPort(fServer->BoundPort()));

  const TTestHTTPReply tls = Get("/secure", true);
  EXPECT_EQ(tls.Status, 200) << qPrintable(tls.Error);
  EXPECT_EQ(tls.Body, "alice");
  EXPECT_EQ(Get("/plain").Status, 200);
  // Each port speaks only its own protocol.
  TTestHTTPRequest tlsOnPlain;
  tlsOnPlain.URL = QStringLiteral("https://127.0.0.1:%1/x").arg(fServer->BoundPort());
  tlsOnPlain.CAFile = fCertificate;
  // Status 0 stands for no HTTP answer at all, as opposed to an error status sent by the server.
  EXPECT_EQ(PerformTestRequest(tlsOnPlain).Status, 0);
  TTestHTTPRequest plainOnTLS;
  plainOnTLS.URL = QStringLiteral("http://127.0.0.1:%1/x").arg(fServer->BoundSSLPort());
  EXPECT_EQ(PerformTestRequest(plainOnTLS).Status, 0);

  // The client always offers TLS 1.0 up to the given version. The first two calls include 1.2 and
  // succeed; the last two end below it and fail, which places the server's minimum at 1.2.
  EXPECT_TRUE(TLSHandshakeSucceeds(fServer->BoundSSLPort(), TLS1_2_VERSION));
  EXPECT_TRUE(TLSHandshakeSucceeds(fServer->BoundSSLPort(), TLS1_3_VERSION));
  EXPECT_FALSE(TLSHandshakeSucceeds(fServer->BoundSSLPort(), TLS1_1_VERSION));
  EXPECT_FALSE(TLSHandshakeSucceeds(fServer->BoundSSLPort(), TLS1_VERSION));
}

TEST_F(RESTServerIntegration, ActivationRefusesBadPortsAndFilesAndStaysInactive) {
  Start();
  // A second server is used so that the first can hold its port for the "port in use" case and be
  // checked for disturbance afterwards.
  TBaseRESTServer second(fInstance, "RESTRemote");
  struct TCase {
    const char* What;
    TRESTServerSettings Settings;
  };
  // The last address belongs to a block reserved for documentation, so no interface of the test
  // machine should have it and binding fails.
  const TCase cases[] = {
      {"port in use", {smHTTP, fServer->BoundPort(), 0, {}, {}, {}, "127.0.0.1", {}}},
      {"missing certificate",
       {smHTTPS, 0, 0, TempPath("none.pem"), TempPath("none.key"), {}, "127.0.0.1", {}}},
      {"address not local", {smHTTP, 0, 0, {}, {}, {}, "192.0.2.1", {}}},
  };
  // The same object goes through all cases, so a failed activation must also leave it ready to
  // take new settings.
  for (const TCase& c : cases) {
    second.SetSettings(c.Settings);
    EXPECT_THROW(second.SetActive(true), ERESTServerError) << c.What;
    EXPECT_FALSE(second.GetActive()) << c.What;
  }
  // 65536 is one above the highest port number, and a bad number is reported as a range error,
  // unlike the failures above, which show up when files or sockets are used.
  second.SetSettings({smBoth, 0, 65536, {}, {}, {}, "127.0.0.1", {}});
  EXPECT_THROW(second.SetActive(true), ERangeError);
  EXPECT_FALSE(second.GetActive());
  // The running server was not disturbed.
  EXPECT_EQ(Get("/still").Status, 200);
}

TEST_F(RESTServerIntegration, RequestsBeyondTheSizeLimitsOrCutShortAreRefusedUnhandled) {
  // Atomic because the handler counts on the server's threads while the test reads the value.
  std::atomic<int> handled{0};
  fOwner = [&](TRESTRequestInfo&, TRESTResponseInfo&) { ++handled; };
  Start();
  const QByteArray auth = BearerHeader(fToken) + "\r\n";

  // Two megabytes of headers, each line short enough for cpp-httplib on its own.
  QList<QByteArray> headers = {"GET /many-headers HTTP/1.1\r\nHost: x\r\n" + auth};
  // A line has at most 98 bytes, 80 of them filler, so 20000 lines come close to two million bytes
  // although no single one is long.
  for (int i = 0; i < 20000; ++i)
    headers.append(QByteArray("X-Filler-") + QByteArray::number(i) + ": " + QByteArray(80, 'f') + "\r\n");
  headers.append("\r\n");
  const QByteArray manyHeaders = RawHTTPExchange(fServer->BoundPort(), headers, false);
  // The server may close the connection while the client is still sending, and the answer can then
  // be lost; an empty result therefore counts as a refusal too.
  EXPECT_TRUE(manyHeaders.isEmpty() || manyHeaders.startsWith("HTTP/1.1 400"))
      << manyHeaders.left(100).constData();

  // A chunked body that never ends within the limit.
  const QByteArray chunk = QByteArray::number(65536, 16) + "\r\n" + QByteArray(65536, 'b') + "\r\n";
  QList<QByteArray> chunked = {"POST /chunked HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n" + auth +
                               "\r\n"};
  // The comparison includes equality, so the chunks together exceed the limit by at least one byte
  // even if it is a multiple of 65536.
  for (std::size_t sent = 0; sent <= TRESTListener::kMaxBodyBytes; sent += 65536) chunked.append(chunk);
  chunked.append("0\r\n\r\n");
  const QByteArray tooLarge = RawHTTPExchange(fServer->BoundPort(), chunked, false);
  EXPECT_TRUE(tooLarge.isEmpty() || tooLarge.startsWith("HTTP/1.1 413")) << tooLarge.left(100).constData();

  // A declared length beyond the limit, and a body that ends before its declared length.
  EXPECT_TRUE(
      RawHTTPExchange(fServer->BoundPort(),
                      {"POST /declared HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999\r\n" + auth + "\r\n"},
                      true)
          .startsWith("HTTP/1.1 413"));
  // The body has 10 of the 100 declared bytes, so the owner must not be given the incomplete
  // content.
  EXPECT_TRUE(RawHTTPExchange(
                  fServer->BoundPort(),
                  {"PUT /cut HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n" + auth + "\r\nonly ten.."}, true)
                  .startsWith("HTTP/1.1 400"));

  // The refusals happen before the owner's handler is called, so no handler has to deal with
  // partial or oversized bodies.
  EXPECT_EQ(handled, 0);
  // The server goes on serving.
  EXPECT_EQ(Get("/after").Status, 200);
  // The one valid request is counted, which shows that the zero above was not due to a handler
  // that is never called.
  EXPECT_EQ(handled, 1);
}
