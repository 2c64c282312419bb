/*
 * Checks what the HTTP outputs really send by pointing them at a capture server inside the test.
 * An output is added to the playout's logger, a start or stop of an item triggers it, and the
 * captured requests are compared with the expected method, target, headers and body. Requests
 * arrive asynchronously, so a test waits for the expected number before looking at them. Delays
 * run on the fixture's clock, which moves when the test advances it.
 */
#include "TCaptureServer.h"
#include "TLogInterfaceTest.h"

#include "LogInterfaces/THTTPLogInterfaces.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// One row of the parameter test. Name is more than a label: a name starting with "GET" selects the
// GET output, any other the form POST, and one containing "POST" also has its content type
// checked.
struct THTTPCase {
  const char* Name;
  QStringList Config;
  QString Title;
  // Method and target, then the body.
  QString Request;
  QByteArray Body;
};

}  // namespace

class HTTPLogInterface : public TLogInterfaceTest {
protected:
  void SetUp() override {
    TLogInterfaceTest::SetUp();
    fOpener->SetTitle(kNonLatinTitle);
  }
  // É and é exist in the 8-bit code page but Ж does not, so this title shows both conversion and
  // replacement: É becomes %C3%89 in UTF-8 and %C9 in 8 bits, while Ж becomes %D0%96 or a plain
  // "?".
  const QString kNonLatinTitle = QString::fromUtf8("Été Ж");
  // Every character of it in the 8-bit code page.
  const QString kWindows1252Title = QString::fromUtf8("Été €");
  TCaptureServer fServer;
};

TEST_F(HTTPLogInterface, SendsTheParametersAsQueryOrForm) {
  const QStringList parameters = {"Param0=title", "Value0=%b", "Param1=next", "Value1=%+a"};
  // The base address already has a query, which separates the two methods: GET drops old=1 even
  // when there are no parameters, while POST leaves it in the target and puts the parameters in
  // the body. A space is expected as + in UTF-8 and as %20 in the 8-bit code page.
  const QString base = fServer.URL("/np?old=1");
  const std::vector<THTTPCase> cases = {
      {"GET in UTF-8 replaces the query",
       QStringList{"BaseURL=" + base} + parameters,
       kNonLatinTitle,
       "GET /np?title=%C3%89t%C3%A9+%D0%96&next=Station",
       ""},
      {"GET in the 8-bit code page",
       QStringList{"BaseURL=" + base, "UTF8Encoding=off"} + parameters,
       kWindows1252Title,
       "GET /np?title=%C9t%E9%20%80&next=Station",
       ""},
      {"GET without parameters", {"BaseURL=" + base}, kNonLatinTitle, "GET /np", ""},
      {"form POST keeps the query", QStringList{"BaseURL=" + base} + parameters, kNonLatinTitle, "POST /np?old=1",
       "title=%C3%89t%C3%A9+%D0%96&next=Station"},
      {"form POST in the 8-bit code page", QStringList{"BaseURL=" + base, "UTF8Encoding=off"} + parameters,
       kNonLatinTitle, "POST /np?old=1", "title=%C9t%E9%20?&next=Station"},
      {"empty form POST", {"BaseURL=" + base}, kNonLatinTitle, "POST /np?old=1", ""},
  };
  for (const THTTPCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString name = QString::fromLatin1(c.Name);
    const Ref<TBaseHTTPLogInterface> output =
        name.startsWith("GET") ? Ref<TBaseHTTPLogInterface>(AddOutput<THTTPGetLogInterface>(c.Config))
                               : Ref<TBaseHTTPLogInterface>(AddOutput<THTTPPostLogInterface>(c.Config));
    // The server keeps the requests of earlier rows, so each row waits for one more than were
    // there before it.
    const std::size_t before = fServer.Requests().size();
    fOpener->SetTitle(c.Title);
    Start(fOpener, "{U1}");
    const std::vector<TCapturedRequest> requests = fServer.WaitForRequests(before + 1);
    // Stops the test before back() could be called on an empty vector, and shows the playout log
    // to explain a missing request.
    ASSERT_EQ(requests.size(), before + 1) << PlayoutLogLines().join('\n').toStdString();
    EXPECT_EQ(requests.back().Method + ' ' + requests.back().Target, c.Request);
    EXPECT_EQ(requests.back().Body, c.Body);
    if (name.contains("POST")) {
      EXPECT_EQ(requests.back().ContentType, "application/x-www-form-urlencoded");
    }
    // Left in the list, this output would also report the start of the next row and upset its
    // request count.
    fPlayout->GetLogger()->GetLogInterfaces()->Remove(Ref<IInterface>(output));
  }
}

TEST_F(HTTPLogInterface, AMultipartPostCarriesEveryFieldAsUTF8WithTheCredentials) {
  // The stop is switched on as well, so the start and the stop make two requests. The fields do
  // not depend on the event, so checking the first is enough. The parameter with an empty value
  // must still produce a part.
  AddOutput<THTTPPostMultipartLogInterface>(
      {"BaseURL=" + fServer.URL("/upload?x=1"), "User=studio", "Password=secret", "Param0=title", "Value0=%b",
       "Param1=empty", "Value1=", "OnStop=on"});
  Start(fOpener, "{U1}");
  Stop(fOpener, "{U1}", 10);
  const std::vector<TCapturedRequest> requests = fServer.WaitForRequests(2);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Method + ' ' + requests[0].Target, "POST /upload?x=1");
  EXPECT_TRUE(requests[0].ContentType.startsWith("multipart/form-data; boundary=")) << requests[0].ContentType.data();
  EXPECT_EQ(requests[0].Authorization, "Basic " + QByteArray("studio:secret").toBase64());
  EXPECT_EQ(requests[0].Parts, (QList<QStringList>{{"empty", "text/plain; charset=UTF8", ""},
                                                   {"title", "text/plain; charset=UTF8", QString::fromUtf8("Été Ж")}}));
}

// The start is switched off, so the single request must come from the stop, and %e yields the 200
// passed to Stop.
TEST_F(HTTPLogInterface, StopsAloneAreSentWithThePlayedDuration) {
  AddOutput<THTTPGetLogInterface>(
      {"BaseURL=" + fServer.URL("/np"), "OnStart=off", "OnStop=on", "Param0=played", "Value0=%e"});
  Start(fOpener, "{U1}");
  Stop(fOpener, "{U1}", 200);
  const std::vector<TCapturedRequest> requests = fServer.WaitForRequests(1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Target, "/np?played=200");
}

TEST_F(HTTPLogInterface, ADelayedRequestCarriesTheValuesOfItsEvent) {
  AddOutput<THTTPGetLogInterface>({"BaseURL=" + fServer.URL("/np"), "Delay=10", "Param0=title", "Value0=%a"});
  const std::int64_t start = fClock.Ticks();
  Start(fOpener, "{U1}");
  // Delay=10 is ten seconds, or 10000 ticks. Waiting until something sleeps on the clock up to
  // that point ensures that the event has been taken in before the artist changes; the request
  // must still say Alpha.
  ASSERT_TRUE(fClock.AwaitWaiterUntil(start + 10000));
  fOpener->SetArtist("Changed");
  EXPECT_TRUE(fServer.Requests().empty());
  fClock.Advance(10000);
  const std::vector<TCapturedRequest> requests = fServer.WaitForRequests(1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Target, "/np?title=Alpha");
}

// Two outputs fail on the same start and report differently: the GET call in the playout log, the
// multipart one among the logging errors. Both texts mask the sensitive values with ***, while the
// harmless title stays readable.
TEST_F(HTTPLogInterface, AFailedRequestIsLoggedOnceWithoutItsSecrets) {
  fServer.SetStatus(500);
  AddOutput<THTTPGetLogInterface>({"BaseURL=" + fServer.URL("/np"), "User=studio", "Password=hunter2",
                                   "Param0=api_key", "Value0=k3y", "Param1=title", "Value1=%a"});
  AddOutput<THTTPPostMultipartLogInterface>({"BaseURL=" + fServer.URL("/upload?token=t0k3n"), "User=studio",
                                             "Password=hunter2"});
  Start(fOpener, "{U1}");
  const QString getFailure = "Error:HTTP call to " + fServer.URL("/np?api_key=***&title=Alpha") +
                             " failed: HTTP/1.1 500 Internal Server Error";
  QStringList lines;
  // The failure is logged some time after the start, so the log is polled in real time, at most
  // 6000 times 10 ms or about a minute, ending as soon as the line appears.
  for (int attempt = 0; attempt < 6000 && !lines.contains(getFailure); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lines = PlayoutLogLines();
  }
  // Counts every line of this kind, so a second report of the same failure would be noticed.
  EXPECT_EQ(lines.filter("HTTP call to").size(), 1) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains(getFailure)) << lines.join('\n').toStdString();
  ASSERT_EQ(LoggingErrors().size(), 1);
  EXPECT_TRUE(LoggingErrors()[0].startsWith("Error:Logging error (HTTP POST (multipart/form-data) - " +
                                            fServer.URL("/upload?token=***") + "): "))
      << LoggingErrors()[0].toStdString();
  // Covers the three places a secret can come from: the password setting, a parameter value and
  // the query of the base address.
  for (const char* secret : {"hunter2", "k3y", "t0k3n"}) EXPECT_FALSE(lines.join('\n').contains(secret)) << secret;
}
