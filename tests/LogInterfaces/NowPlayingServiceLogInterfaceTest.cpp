/*
 * Checks the reports sent to two now-playing services, with a local capture server in their place.
 * SetUp redirects the TuneIn host and switches Radioplayer to plain http through the instance
 * options, so it must run before an output is used. The tests then start and stop items and
 * compare the captured targets and bodies.
 */
#include "TCaptureServer.h"
#include "TLogInterfaceTest.h"

#include "LogInterfaces/TNowPlayingServiceLogInterfaces.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "support/TimeZoneScope.h"

#include <QDir>

#include <gtest/gtest.h>

class NowPlayingServiceLogInterface : public TLogInterfaceTest {
protected:
  void SetUp() override {
    TLogInterfaceTest::SetUp();
    // The port is known only once the server is running, so the address is put together here.
    // Radioplayer gets the same address from its own Host setting instead.
    const QString host = QStringLiteral("127.0.0.1:%1").arg(fServer.Port());
    QDir().mkpath(fPlayout->GetConfigFolder());
    fPlayout->GetConfig()->WriteString(kInstanceCategory, kInstanceOptionsSection, "TuneInHost", host);
    fPlayout->GetConfig()->WriteString(kInstanceCategory, kInstanceOptionsSection, "RadioplayerScheme", "http");
  }
  TCaptureServer fServer;
};

// Two starts and one stop give two requests, so the stop is not reported. The & in the key must
// arrive as %26, or it would split the parameter.
TEST_F(NowPlayingServiceLogInterface, TheDirectoryHearsOfMusicAndOfOtherItemsAsCommercials) {
  AddOutput<TTuneInLogInterface>({"PartnerID=p1", "PartnerKey=k&y", "StationID=s9"});
  fOpener->GetAttributes()->SetValue("Album", "Best of");
  Start(fOpener, "{U1}");
  Stop(fOpener, "{U1}", 12);
  Start(fJingle, "{U2}");
  const std::vector<TCapturedRequest> requests = fServer.WaitForRequests(2);
  ASSERT_EQ(requests.size(), 2u);
  QStringList targets;
  for (const TCapturedRequest& request : requests) targets << request.Method + ' ' + request.Target;
  // The two requests may arrive in either order; sorting puts Jingle before Opener, as their
  // targets are equal up to the title.
  targets.sort();
  EXPECT_EQ(targets, (QStringList{
                         "GET /Playing.ashx?partnerId=p1&partnerKey=k%26y&id=s9&title=Jingle&artist=Station&album=&commercial=true",
                         "GET /Playing.ashx?partnerId=p1&partnerKey=k%26y&id=s9&title=Opener&artist=Alpha&album=Best%20of"}));
}

TEST_F(NowPlayingServiceLogInterface, TheIngestServiceGetsTheStartInUTCWhenTheReportIsSent) {
  TTimeZoneScope zone("Europe/Berlin");
  AddOutput<TRadioplayerLogInterface>({"Host=127.0.0.1:" + QString::number(fServer.Port()), "User=rp",
                                       "Password=pw", "StationID=rp42", "Delay=10"});
  // The fraction shows that the duration is cut, not rounded: 200.9 is sent as 200.
  fOpener->SetDuration(200.9);
  const std::int64_t start = fClock.Ticks();
  Start(fOpener, "{U1}");
  ASSERT_TRUE(fClock.AwaitWaiterUntil(start + 10000));
  EXPECT_TRUE(fServer.Requests().empty());
  // Moves the clock ten seconds past the start event. The expected time ends in :10, so it is
  // taken when the report is sent, not when the item started.
  fClock.Advance(10000);
  const std::vector<TCapturedRequest> requests = fServer.WaitForRequests(1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Method + ' ' + requests[0].Target, "POST /ingestor/metadata/v1/np/");
  EXPECT_EQ(requests[0].Authorization, "Basic " + QByteArray("rp:pw").toBase64());
  // 12:00:10 in Berlin in January is 11:00:10 UTC.
  EXPECT_EQ(requests[0].Body, "rpId=rp42&startTime=2024-01-15T11%3A00%3A10&duration=200&title=Opener&artist=Alpha");
}
