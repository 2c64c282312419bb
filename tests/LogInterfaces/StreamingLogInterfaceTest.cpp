/*
 * Drives the Shoutcast and Icecast2 title outputs through the logger and checks what reaches the
 * server. The Shoutcast tests point the output at a TCaptureServer and compare the request target,
 * with the delay run by hand on fClock. The Icecast2 test talks to a real server process, so it
 * polls in real time with deadlines instead. In both cases the request follows the log event in
 * its own time, so a check made right after Start may come too early.
 */
#include "TCaptureServer.h"
#include "TLogInterfaceTest.h"

#include "LogInterfaces/TStreamingLogInterfaces.h"
#include "support/TIcecastServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

class StreamingLogInterface : public TLogInterfaceTest {
protected:
  TCaptureServer fServer;
};

TEST_F(StreamingLogInterface, ShoutcastGetsEveryTitleInTheEightBitCodePage) {
  // The path and query of the configured URL are dropped: the requests below go to /admin.cgi on
  // the same host and port.
  AddOutput<TShoutcastLogInterface>(
      {"URL=" + fServer.URL("/ignored?x=1"), "Password=p&ss", "LogFormat=%a - %b", "Delay=3"});
  fOpener->SetTitle(QString::fromUtf8("Café & Bar"));
  const std::int64_t start = fClock.Ticks();
  Start(fOpener, "{U1}");
  Stop(fOpener, "{U1}", 10);
  fClock.Advance(1000);
  Start(fCloser, "{U2}");
  // Delay=3 is 3000 ticks. Opener started at 0 and Closer at 1000, so at 1000 + 1999 = 2999
  // nothing may be sent yet; the next tick releases Opener, and 1000 more release Closer at 4000.
  fClock.Advance(1999);
  WaitLogged();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_TRUE(fServer.Requests().empty());
  fClock.Advance(1);
  fServer.WaitForRequests(1);
  fClock.Advance(1000);
  const std::vector<TCapturedRequest> requests = fServer.WaitForRequests(2);
  ASSERT_EQ(requests.size(), 2u);
  // The é is the single byte %E9, where UTF-8 would give %C3%A9. The ampersands in password and
  // title are escaped so that they do not split the query.
  EXPECT_EQ(requests[0].Target, "/admin.cgi?mode=updinfo&pass=p%26ss&song=Alpha%20-%20Caf%E9%20%26%20Bar");
  EXPECT_EQ(requests[1].Target, "/admin.cgi?mode=updinfo&pass=p%26ss&song=Omega%20-%20Closer");
  EXPECT_GE(fClock.Ticks() - start, 4000);
}

TEST_F(StreamingLogInterface, AFailedTitleUpdateIsLoggedWithoutThePassword) {
  fServer.SetStatus(401);
  AddOutput<TShoutcastLogInterface>({"URL=" + fServer.URL(""), "Password=hunter2", "LogFormat=%b"});
  Start(fOpener, "{U1}");
  const QString failure = "Error:HTTP call to " + fServer.URL("/admin.cgi?mode=updinfo&pass=***&song=Opener") +
                          " failed: HTTP/1.1 401 Unauthorized";
  QStringList lines;
  // Start returns once the logger has handled the event, but the failure line is written later, so
  // the log is polled: 6000 tries of 10 ms are about a minute.
  for (int attempt = 0; attempt < 6000 && !lines.contains(failure); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lines = PlayoutLogLines();
  }
  EXPECT_TRUE(lines.contains(failure)) << lines.join('\n').toStdString();
  EXPECT_FALSE(lines.join('\n').contains("hunter2"));
}

class StreamingLogInterfaceIntegration : public TLogInterfaceTest {};

// The mount is given with and without its slash; a title with an ampersand arrives whole.
TEST_F(StreamingLogInterfaceIntegration, Icecast2ChangesTheTitleOfARealServersMount) {
  std::unique_ptr<TIcecastServer> server;
  for (int attempt = 0; attempt < 3 && !(server && server->MountUp()); ++attempt) {
    // The port picked free may be taken before Icecast binds it: then another server is started.
    server = std::make_unique<TIcecastServer>(QStringLiteral("/live"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Stops early when the process ends, so a server that lost its port does not use up its 30
    // seconds.
    while (server->Running() && !server->MountUp() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(server->MountUp()) << "the Icecast mount did not come up:\n" << server->Diagnostics().toStdString();
  const auto awaitTitle = [&](const QString& iTitle) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (server->Title() != iTitle && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // After a timeout this returns the title last seen, so the failed comparison shows it.
    return server->Title();
  };
  for (const char* mount : {"live", "/live"}) {
    SCOPED_TRACE(mount);
    const Ref<TIcecast2LogInterface> output = AddOutput<TIcecast2LogInterface>(
        {"URL=" + server->ServerURL(), "Mount=" + QString::fromLatin1(mount), "User=admin",
         "Password=admin-secret", "LogFormat=%a - %b"});
    // The mount is part of the title, so the title left from the first round cannot satisfy the
    // second.
    fOpener->SetTitle(QStringLiteral("Rock & Roll ") + mount);
    Start(fOpener, "{U1}");
    EXPECT_EQ(awaitTitle(QStringLiteral("Alpha - Rock & Roll ") + mount), QStringLiteral("Alpha - Rock & Roll ") + mount)
        << server->Diagnostics().toStdString();
    // Otherwise the first round's output would also send the second round's title and could hide a
    // failure of the slashed mount.
    fPlayout->GetLogger()->GetLogInterfaces()->Remove(Ref<IInterface>(output));
  }
  EXPECT_EQ(PlayoutLogLines().filter("HTTP call to"), QStringList());
}
