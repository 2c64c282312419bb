/*
 * Runs TIdHTTPEx against a local HTTP server process and checks what the client sends, what it
 * returns and how it fails. One server is shared by the whole suite. Requests are examined through
 * the /echo path, whose JSON answer TEchoedRequest turns back into method, path, headers and body,
 * while other paths return known patterns, stall, redirect or refuse. Where the outcome arrives on
 * another thread, the tests wait on a condition or a future, and the timing tests move a test
 * clock by hand.
 */
#include "Classes/Net/ENetError.h"
#include "Classes/Net/TIdHTTPEx.h"

#include "Classes/Base/EFileError.h"
#include "Classes/Base/ProgramVersion.h"
#include "Classes/Base/TClock.h"

#include "TestServers.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// The period of 251 does not divide the usual block sizes, so a lost or repeated block shows up:
// the byte at offset 4096 is 80 (4096 - 16 * 251), not 0 again.
QByteArray HTTPTestPattern(int iSize) {
  QByteArray data(iSize, Qt::Uninitialized);
  for (int i = 0; i < iSize; ++i) data[i] = static_cast<char>(i % 251);
  return data;
}

// What /echo saw of a request.
struct TEchoedRequest {
  QString Method;
  QString Path;
  // A list of pairs rather than a map, so that a header sent twice stays visible as two entries in
  // their order.
  QList<QPair<QString, QString>> Headers;
  QByteArray Body;

  // Text that is not a JSON object raises nothing here: the fields just stay empty, and the test's
  // own comparisons fail.
  explicit TEchoedRequest(const QString& iJson) {
    const QJsonObject object = QJsonDocument::fromJson(iJson.toUtf8()).object();
    Method = object[QStringLiteral("method")].toString();
    Path = object[QStringLiteral("path")].toString();
    for (const QJsonValue& header : object[QStringLiteral("headers")].toArray())
      Headers.append({header[0].toString(), header[1].toString()});
    // The JSON string carries one character per body byte, so Latin-1 gives the raw bytes back. A
    // UTF-8 "ë" in the body comes out as C3 AB again.
    Body = object[QStringLiteral("body")].toString().toLatin1();
  }
  // Header names are compared without regard to case, as HTTP defines them. An empty result means
  // that the header was not sent.
  QStringList Values(const QString& iName) const {
    QStringList values;
    for (const auto& [name, value] : Headers)
      if (name.compare(iName, Qt::CaseInsensitive) == 0) values.append(value);
    return values;
  }
};

class HTTPClientIntegration : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    fServer = new TServerProcess;
    fServer->Start(QStringLiteral("http_server.py"), {});
  }
  static void TearDownTestSuite() {
    delete fServer;
    fServer = nullptr;
  }
  void SetUp() override {
    // Port 0 stands for a server that did not start. A fatal failure in SetUp keeps the test body
    // from running, so the suite fails here instead of with misleading connection errors.
    ASSERT_NE(fServer->Port(), 0) << "no HTTP test server: the test cannot run without it";
  }
  static QString URL(const QString& iPath) { return fServer->URL(iPath); }
  static TNetSettings Settings(int iReadTimeout = 5000) {
    TNetSettings settings;
    settings.ReadTimeout = iReadTimeout;
    return settings;
  }

  static TServerProcess* fServer;
};

TServerProcess* HTTPClientIntegration::fServer = nullptr;

TEST_F(HTTPClientIntegration, BodiesArriveWholeWhateverTheirFraming) {
  for (const char* path : {"/bytes/", "/chunked/", "/nolength/"}) {
    // Three paths by three sizes make nine cases, each with a fresh client. Size 0 has to give an
    // empty body with status 200, not an error, and 70000 is more than 64 KiB.
    for (int size : {0, 1, 70000}) {
      TIdHTTPEx client(Settings());
      EXPECT_EQ(client.Get(URL(QLatin1String(path) + QString::number(size))), HTTPTestPattern(size))
          << path << size;
      EXPECT_EQ(client.ResponseCode(), 200);
    }
  }
}

TEST_F(HTTPClientIntegration, ConsumerGetsTheBodyInBlocksAndMayStopIt) {
  TIdHTTPEx client(Settings());
  QByteArray received;
  int blocks = 0;
  client.Get(URL(QStringLiteral("/chunked/300000")), [&](QByteArrayView iData) {
    received.append(iData);
    ++blocks;
  });
  EXPECT_EQ(received, HTTPTestPattern(300000));
  // More than one call shows that the body is handed on while it arrives, not collected and passed
  // in one piece.
  EXPECT_GT(blocks, 1);

  // An exception from the consumer is the way to stop a transfer. It has to come out of Get and
  // still be catchable as the std::runtime_error that was thrown.
  EXPECT_THROW(client.Get(URL(QStringLiteral("/bytes/300000")),
                          [](QByteArrayView) { throw std::runtime_error("enough"); }),
               std::runtime_error);
}

// A body read into memory is bounded: a stream given where a document was meant fails with a
// clear error instead of taking all the memory.
TEST_F(HTTPClientIntegration, AnEndlessBodyReadIntoMemoryIsCutAtTheDocumentBound) {
  TIdHTTPEx client(Settings());
  try {
    client.Get(URL(QStringLiteral("/endless")));
    ADD_FAILURE() << "an endless body was read whole";
  } catch (const ENetError& e) {
    // The bound is 256 MiB: 256 * 1024 * 1024 = 268435456.
    EXPECT_EQ(e.Message(), "The response is too large: it holds more than 268435456 bytes");
  }
}

TEST_F(HTTPClientIntegration, AStalledServerRunsIntoTheReadTimeout) {
  for (const char* path : {"/stall", "/stallbody"}) {
    // The short limit of 300 keeps the test quick, and the message has to name it. Only
    // ENetTimeout is caught, so another kind of error fails the test.
    TIdHTTPEx client(Settings(300));
    try {
      client.Get(URL(QLatin1String(path)));
      ADD_FAILURE() << path << " returned";
    } catch (const ENetTimeout& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String("300"))) << qPrintable(e.Message());
    }
  }
}

TEST_F(HTTPClientIntegration, RedirectsAreFollowed) {
  TIdHTTPEx client(Settings());
  // /echo reports the request that reached it, so the query in the path proves that the client
  // went on to the redirect's target. The status must then be that of the final answer.
  const TEchoedRequest echoed(client.GetText(URL(QStringLiteral("/redirect"))));
  EXPECT_EQ(echoed.Path, QStringLiteral("/echo?from=redirect"));
  EXPECT_EQ(client.ResponseCode(), 200);
}

TEST_F(HTTPClientIntegration, ChallengesFailWithoutAndPassWithCredentials) {
  // One client makes all three requests, so the test also shows that a refusal leaves it usable
  // and that nothing from one answer stays for the next.
  TIdHTTPEx client(Settings());
  try {
    client.Get(URL(QStringLiteral("/private")));
    ADD_FAILURE() << "no error";
  } catch (const EHTTPProtocolError& e) {
    EXPECT_EQ(e.StatusCode(), 401);
    EXPECT_TRUE(e.Message().contains(QLatin1String("401")));
    // The refusal's own text is kept for the caller.
    EXPECT_EQ(client.ErrorBody(), "who are you");
  }
  // The URL holds "//" once, after the scheme, so the replacement puts the user and password right
  // before the host.
  const QString withCredentials =
      fServer->URL(QStringLiteral("/private")).replace(QLatin1String("//"), QLatin1String("//alice:s3cret@"));
  EXPECT_EQ(client.GetText(withCredentials), QStringLiteral("welcome"));
  // The text kept from the earlier refusal must be gone after a successful request.
  EXPECT_TRUE(client.ErrorBody().isEmpty());

  try {
    client.Get(QString(withCredentials).replace(QLatin1String("s3cret"), QLatin1String("wrong")));
    ADD_FAILURE() << "no error";
  } catch (const EHTTPProtocolError& e) {
    EXPECT_EQ(e.StatusCode(), 401);
    // The password comes in with the URL, so an error message that quoted the URL unchanged would
    // give it away.
    EXPECT_FALSE(e.Message().contains(QLatin1String("wrong")));
  }
}

TEST_F(HTTPClientIntegration, UserInTheURLSendsBasicAuthenticationWithTheFirstRequest) {
  TIdHTTPEx client(Settings());
  // /echo never challenges, so the header can only come from the first request.
  const TEchoedRequest echoed(client.GetText(
      fServer->URL(QStringLiteral("/echo")).replace(QLatin1String("//"), QLatin1String("//alice:s3cret@"))));
  // Basic authentication sends the user and password, joined by a colon, in Base64.
  EXPECT_EQ(echoed.Values(QStringLiteral("Authorization")),
            QStringList{QStringLiteral("Basic YWxpY2U6czNjcmV0")});
}

TEST_F(HTTPClientIntegration, BearerUserSendsTheDecodedToken) {
  const QByteArray token = "eyJ0b2tlbiI6MX0.sig+/=";
  // The token is Base64 encoded and then percent-encoded, because Base64 may hold "+", "/" and
  // "=", which are not plain text in a URL. The client has to undo both steps in the reverse
  // order; the token contains these three characters itself, so a wrong step would change it.
  const QString password =
      QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(token.toBase64())));
  // The special user name makes the client treat the password as a bearer token and not send Basic
  // authentication.
  const QString url =
      QStringLiteral("http://___BEARER___:%1@127.0.0.1:%2/echo").arg(password).arg(fServer->Port());
  TIdHTTPEx client(Settings());
  const TEchoedRequest echoed(client.GetText(url));
  EXPECT_EQ(echoed.Values(QStringLiteral("Authorization")),
            QStringList{QStringLiteral("Bearer ") + QString::fromLatin1(token)});
  EXPECT_EQ(echoed.Path, QStringLiteral("/echo"));
}

TEST_F(HTTPClientIntegration, UserAgentNamesTheProgram) {
  const TEchoedRequest withAgent(TIdHTTPEx::GetSync(Settings(), URL(QStringLiteral("/echo"))));
  // The expected text is built from the program's own version, so the test holds when that
  // changes.
  const TProgramVersion version = GetProgramVersion();
  EXPECT_EQ(withAgent.Values(QStringLiteral("User-Agent")),
            QStringList{QStringLiteral("Mozilla/5.0 (compatible; Trevalon/%1.%2.%3.%4)")
                            .arg(version.Major)
                            .arg(version.Minor)
                            .arg(version.Release)
                            .arg(version.Build)});

  // With false as the first argument the client must send no User-Agent header at all, not an
  // empty or a default one.
  TIdHTTPEx client(false, 5000);
  const TEchoedRequest withoutAgent(client.GetText(URL(QStringLiteral("/echo"))));
  EXPECT_TRUE(withoutAgent.Values(QStringLiteral("User-Agent")).isEmpty());
}

TEST_F(HTTPClientIntegration, CustomHeaderNamedAcceptSetsTheAcceptValue) {
  // Each entry has the form "Name=Value". The two spellings of Accept count as the same header,
  // and both values must arrive in order with no default value beside them.
  const TEchoedRequest echoed(
      TIdHTTPEx::GetSync(Settings(), URL(QStringLiteral("/echo")),
                         {QStringLiteral("Accept=application/json"), QStringLiteral("X-Station=Radio 1"),
                          QStringLiteral("accept=x/y")}));
  EXPECT_EQ(echoed.Values(QStringLiteral("Accept")),
            (QStringList{QStringLiteral("application/json"), QStringLiteral("x/y")}));
  EXPECT_EQ(echoed.Values(QStringLiteral("X-Station")), QStringList{QStringLiteral("Radio 1")});
}

TEST_F(HTTPClientIntegration, PostAndPutSendTheirBodies) {
  // The fields are form-encoded and joined with "&": the space becomes "+", and "ë" becomes its
  // two UTF-8 bytes, %C3%AB.
  const TEchoedRequest form(
      TIdHTTPEx::PostSync(Settings(), URL(QStringLiteral("/echo")),
                          {QStringLiteral("title=Hello World"), QStringLiteral("artist=Zoë")}));
  EXPECT_EQ(form.Method, QStringLiteral("POST"));
  EXPECT_EQ(form.Body, QByteArray("title=Hello+World&artist=Zo%C3%AB"));
  EXPECT_EQ(form.Values(QStringLiteral("Content-Type")),
            QStringList{QStringLiteral("application/x-www-form-urlencoded")});

  // The pattern holds zero bytes and values above 127, so the body survives only if it is sent by
  // its length and not treated as text.
  const QByteArray raw = HTTPTestPattern(5000);
  const TEchoedRequest posted(TIdHTTPEx::PostRawSync(Settings(), URL(QStringLiteral("/echo")), raw,
                                                     QStringLiteral("application/octet-stream")));
  EXPECT_EQ(posted.Body, raw);
  EXPECT_EQ(posted.Values(QStringLiteral("Content-Type")),
            QStringList{QStringLiteral("application/octet-stream")});

  const TEchoedRequest put(TIdHTTPEx::PutRawSync(Settings(), URL(QStringLiteral("/echo")), "{\"a\":1}",
                                                 QStringLiteral("application/json"),
                                                 {QStringLiteral("X-Id=7")}));
  EXPECT_EQ(put.Method, QStringLiteral("PUT"));
  EXPECT_EQ(put.Body, QByteArray("{\"a\":1}"));
  EXPECT_EQ(put.Values(QStringLiteral("X-Id")), QStringList{QStringLiteral("7")});
}

// A part read from a stream goes out as it is read, with its file name and type, beside parts in
// memory; a stream that ends before its declared length fails the request rather than sending a
// cut file.
TEST_F(HTTPClientIntegration, MultipartPartsMayBeReadFromAStream) {
  const QByteArray content = HTTPTestPattern(300000);
  QBuffer stream;
  stream.setData(content);
  ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
  TIdHTTPEx http;
  // With -1 as the length the file part takes the stream up to its end, here 300000 bytes.
  const QList<THTTPFormPart> parts = {
      THTTPFormPart::File(QStringLiteral("file"), &stream, -1, "audio/x-wav", QStringLiteral("a.wav")),
      THTTPFormPart::Text(QStringLiteral("title"), QStringLiteral("Zoë").toUtf8()),
  };
  const TEchoedRequest echoed(QString::fromUtf8(http.PostMultipart(URL(QStringLiteral("/echo")), parts)));
  const QStringList type = echoed.Values(QStringLiteral("Content-Type"));
  ASSERT_EQ(type.size(), 1);
  EXPECT_TRUE(type[0].startsWith(QStringLiteral("multipart/form-data; boundary="))) << type[0].toStdString();
  const qsizetype file = echoed.Body.indexOf("name=\"file\"; filename=\"a.wav\"\r\n");
  ASSERT_GE(file, 0) << echoed.Body.left(400).constData();
  // Adding 4 steps over the "\r\n\r\n" that ends the part's headers, to the first byte of the
  // content.
  const qsizetype fileContent = echoed.Body.indexOf("\r\n\r\n", file) + 4;
  EXPECT_TRUE(echoed.Body.mid(file, fileContent - file).contains("Content-Type: audio/x-wav\r\n"));
  // The two extra bytes are the line break before the next boundary. They show that the content
  // stops exactly at its size, with nothing added or lost.
  EXPECT_TRUE(echoed.Body.mid(fileContent, content.size() + 2) == content + "\r\n");
  const qsizetype title = echoed.Body.indexOf("name=\"title\"\r\n");
  ASSERT_GE(title, 0);
  // The part reaches up to the "\r\n--" that begins the next boundary, so the checks below cannot
  // match text of another part.
  const QByteArray titlePart = echoed.Body.mid(title, echoed.Body.indexOf("\r\n--", title) - title);
  EXPECT_TRUE(titlePart.contains("Content-Type: text/plain; charset=UTF8\r\n")) << titlePart.constData();
  EXPECT_TRUE(titlePart.endsWith("\r\n\r\nZo\xC3\xAB")) << titlePart.constData();

  // The first request has read the stream to its end. Without the rewind the second would fail for
  // lack of any data, not for the ten missing bytes.
  ASSERT_TRUE(stream.seek(0));
  // The part declares 300010 bytes while the stream holds 300000. The error must be an EFileError,
  // since the source and not the network fell short.
  const QList<THTTPFormPart> cut = {
      THTTPFormPart::File(QStringLiteral("file"), &stream, content.size() + 10, "audio/x-wav", {})};
  EXPECT_THROW(http.PostMultipart(URL(QStringLiteral("/echo")), cut), EFileError);
}

TEST_F(HTTPClientIntegration, PutOfFieldsSendsAFormUnlessTheTypeIsSet) {
  struct TCase {
    const char* ContentType;
    std::optional<QStringList> Fields;
    const char* ExpectedType;
    QByteArray ExpectedBody;
  };
  // An empty type and text/html both give way to the form type, while text/plain is kept. Absent
  // fields still make a valid request with an empty body.
  const TCase cases[] = {
      {"", QStringList{QStringLiteral("a=1"), QStringLiteral("b=x y")}, "application/x-www-form-urlencoded",
       "a=1&b=x+y"},
      {"text/html", QStringList{QStringLiteral("a=1")}, "application/x-www-form-urlencoded", "a=1"},
      {"text/plain", QStringList{QStringLiteral("a=1")}, "text/plain", "a=1"},
      {"", std::nullopt, "application/x-www-form-urlencoded", ""},
  };
  for (const auto& c : cases) {
    TIdHTTPEx client(Settings());
    client.SetContentType(QString::fromLatin1(c.ContentType));
    const TEchoedRequest echoed(client.Put(URL(QStringLiteral("/echo")), c.Fields));
    EXPECT_EQ(echoed.Method, QStringLiteral("PUT"));
    EXPECT_EQ(echoed.Body, c.ExpectedBody) << c.ContentType;
    EXPECT_EQ(echoed.Values(QStringLiteral("Content-Type")),
              QStringList{QString::fromLatin1(c.ExpectedType)});
    // The length must be sent for an empty body too, as "0"; for "a=1&b=x+y" it is "9".
    EXPECT_EQ(echoed.Values(QStringLiteral("Content-Length")),
              QStringList{QString::number(c.ExpectedBody.size())});
  }
}

TEST_F(HTTPClientIntegration, TextIsDecodedInTheResponseCharset) {
  // "ü" and "ß" take one byte each in Latin-1 but two in UTF-8, so decoding with the wrong one of
  // these charsets cannot give this text.
  EXPECT_EQ(TIdHTTPEx::GetSync(Settings(), URL(QStringLiteral("/latin1"))), QStringLiteral("Grüße"));
}

TEST_F(HTTPClientIntegration, FailedAsynchronousCallIsReportedWithoutCredentials) {
  std::mutex mutex;
  std::condition_variable reported;
  QStringList reports;
  TNetSettings settings = Settings();
  // The calls report from other threads, so the list is guarded by the mutex. Notifying while it
  // is held means that the test cannot wake and leave, destroying these locals, before the
  // notification is done.
  settings.ReportError = [&](const QString& iMessage) {
    std::lock_guard lock(mutex);
    reports.append(iMessage);
    reported.notify_all();
  };
  // The URL carries secrets in two places, the user information and the query, and the report must
  // show neither.
  const QString url = fServer->URL(QStringLiteral("/missing?token=abc"))
                          .replace(QLatin1String("//"), QLatin1String("//bob:pw123@"));
  TIdHTTPEx::GetAsync(settings, url);
  TIdHTTPEx::PostAsync(settings, url, {QStringLiteral("a=1")});
  std::unique_lock lock(mutex);
  ASSERT_TRUE(reported.wait_for(lock, std::chrono::seconds(10), [&] { return reports.size() == 2; }));
  // The user information is dropped entirely, while the query keeps its name and only the value is
  // masked. Both calls give the same text, so the order in which they finish does not matter.
  const QString expected =
      QStringLiteral("HTTP call to http://127.0.0.1:%1/missing?token=*** failed: HTTP/1.1 404 Not Found")
          .arg(fServer->Port());
  EXPECT_EQ(reports, (QStringList{expected, expected}));
}

TEST_F(HTTPClientIntegration, ReadTimeoutCountsClockTime) {
  const auto stalledRequests = [] {
    return TIdHTTPEx::GetSync(Settings(), URL(QStringLiteral("/stallcount"))).toInt();
  };
  // The server is shared with other tests that may have stalled requests already, so the test
  // looks for a change in the count, not for a fixed number.
  const int stalledBefore = stalledRequests();
  TTestClock clock;
  // From here on the timeout is measured on the test clock, which stands still until Advance is
  // called.
  TClockScope scope(clock);
  std::promise<QString> outcome;
  std::thread request([&] {
    try {
      TIdHTTPEx::GetSync(Settings(2000), URL(QStringLiteral("/stall")));
      outcome.set_value(QStringLiteral("returned"));
    } catch (const ENetTimeout&) {
      outcome.set_value(QStringLiteral("timed out"));
    } catch (const std::exception& e) {
      outcome.set_value(QString::fromUtf8(e.what()));
    }
  });
  auto result = outcome.get_future();
  // The clock may move only once the request waits for the server.
  for (int i = 0; i < 6000 && stalledRequests() == stalledBefore; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // At 1999 of 2000 the request must still be waiting, and the 300 ms of real time give a
  // premature timeout the chance to show. One more step reaches the limit exactly.
  clock.Advance(1999);
  EXPECT_EQ(result.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  clock.Advance(1);
  const bool ended = result.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  // If the timeout did not come, a large step lets the request end so that join can return. The
  // assertion waits until after join, because leaving the test with a joinable thread would
  // terminate the program.
  if (!ended) clock.Advance(1'000'000);
  request.join();
  ASSERT_TRUE(ended);
  EXPECT_EQ(result.get(), QStringLiteral("timed out"));
}

TEST_F(HTTPClientIntegration, AsynchronousCallWaitsItsSleepOnTheClock) {
  TTestClock clock;
  TClockScope scope(clock);
  std::promise<QString> reported;
  TNetSettings settings = Settings();
  // The promise takes one value, which is enough for the single call made here.
  settings.ReportError = [&](const QString& iMessage) { reported.set_value(iMessage); };
  TIdHTTPEx::PostRawAsync(settings, URL(QStringLiteral("/missing")), "x", QStringLiteral("text/plain"), 5000);
  // The clock may move only once the call is asleep on it; otherwise the 4999 could pass before
  // the sleep begins and its end would come later than expected.
  ASSERT_TRUE(clock.AwaitWaiters(1));
  clock.Advance(4999);
  // At 4999 of 5000 the call must still be asleep. The last step wakes it, and the 404 in the
  // report proves that the request was then really sent.
  EXPECT_EQ(clock.WaiterCount(), 1);
  auto report = reported.get_future();
  clock.Advance(1);
  ASSERT_EQ(report.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_TRUE(report.get().endsWith(QLatin1String("404 Not Found")));
}

TEST_F(HTTPClientIntegration, OneCallRequestsRunOnManyThreadsAtOnce) {
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&good, t] {
      for (int i = 0; i < 5; ++i) {
        // Every request has a size of its own, from 1000 to 8004; thread 2 in round 3 asks for
        // 3003 bytes. An answer that ended up with the wrong thread would thus have the wrong
        // size.
        const int size = 1000 * (t + 1) + i;
        // An exception that left the thread function would terminate the program. Caught here, it
        // just leaves the count short of 8 * 5 = 40.
        try {
          if (TIdHTTPEx::GetSync(Settings(), URL(QStringLiteral("/bytes/%1").arg(size))).size() == size)
            ++good;
        } catch (const std::exception&) {
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(good, 40);
}

TEST_F(HTTPClientIntegration, RefusedConnectionRaises) {
  TIdHTTPEx client(Settings());
  // Port 1 on loopback: nothing listens there.
  EXPECT_THROW(client.Get(QStringLiteral("http://127.0.0.1:1/")), ENetError);
  // A file URL must raise as well, instead of returning the contents of a local file.
  EXPECT_THROW(client.Get(QStringLiteral("file:///etc/hostname")), ENetError);
}

}  // namespace
