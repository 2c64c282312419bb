/*
 * Checks that transfers report their progress to a reading and a writing indicator and stop when
 * one of them is cancelled. The tests run against a local HTTP server shared by the suite.
 * TRecordingIndicator keeps what the client tells it, and can set its own cancelled flag from
 * within SetPosition, which the client has to notice while the transfer is running.
 */
#include "Classes/Net/ENetError.h"
#include "Classes/Net/TIdHTTPExWithProgress.h"
#include "Classes/Base/TInterfacedObject.h"

#include "TestServers.h"

#include <gtest/gtest.h>

namespace {

// Records what a transfer tells its indicator; cancels once the position reaches CancelAt.
class TRecordingIndicator : public TInterfacedObject, public IProgressIndicator {
public:
  QString Title;
  TProgressRateMode RateMode = rmNone;
  // Starts at -1, which no transfer sets, so a test can tell that SetMax was not called.
  std::int64_t Max = -1;
  int Starts = 0;
  QList<std::int64_t> Positions;
  // A negative value means that the indicator does not cancel by itself.
  std::int64_t CancelAt = -1;

  void StartProgress() override { ++Starts; }
  void StopProgress() override {}
  void SetRateMode(TProgressRateMode iMode) override { RateMode = iMode; }
  void SetMax(std::int64_t iValue) override { Max = iValue; }
  void SetPosition(std::int64_t iValue) override {
    Positions.append(iValue);
    // The flag is not cleared again, so an indicator stays cancelled for later requests.
    if (CancelAt >= 0 && iValue >= CancelAt) fCanceled = true;
  }
  void StepIt() override {}
  void SetTitle(const QString& iText) override { Title = iText; }
  void SetCurrentItem(const QString&) override {}
  void AddMessage(const QString&) override {}
  TAbortRetryIgnore QueryAbortRetryIgnore(const QString&) override { return ariIgnore; }
  void Cancel() override { fCanceled = true; }
  bool WasCanceled() override { return fCanceled; }
  Ref<IProgressIndicator> CreateSubIndicator() override { return MakeRef<TRecordingIndicator>(); }

  bool Ascending() const { return std::is_sorted(Positions.begin(), Positions.end()); }

private:
  bool fCanceled = false;
};

class HTTPProgressIntegration : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    fServer = new TServerProcess;
    fServer->Start(QStringLiteral("http_server.py"), {});
  }
  static void TearDownTestSuite() { delete fServer; }
  void SetUp() override {
    ASSERT_NE(fServer->Port(), 0) << "no HTTP test server: the test cannot run without it";
  }
  static QString URL(const QString& iPath) { return fServer->URL(iPath); }

  // The indicators are new for each test, because googletest makes a fixture object per test; only
  // the server is shared.
  Ref<TRecordingIndicator> fRead = MakeRef<TRecordingIndicator>();
  Ref<TRecordingIndicator> fWrite = MakeRef<TRecordingIndicator>();
  static TServerProcess* fServer;
};

TServerProcess* HTTPProgressIntegration::fServer = nullptr;

TEST_F(HTTPProgressIntegration, IndicatorsShowTitlesAndByteRates) {
  TIdHTTPExWithProgress client(fRead, fWrite);
  EXPECT_EQ(fRead->Title, QStringLiteral("Downloading..."));
  EXPECT_EQ(fWrite->Title, QStringLiteral("Uploading..."));
  EXPECT_EQ(fRead->RateMode, rmBytes);
  EXPECT_EQ(fWrite->RateMode, rmBytes);
}

TEST_F(HTTPProgressIntegration, DownloadWithALengthAdvancesToIt) {
  TIdHTTPExWithProgress client(fRead, fWrite);
  // Twice on one client: each request is a transfer of its own.
  for (int round = 0; round < 2; ++round) {
    // The second transfer begins again at a low position, so old entries would break the ascending
    // check. Starts is left alone and has to grow by one per round.
    fRead->Positions.clear();
    client.Get(URL(QStringLiteral("/bytes/200000")));
    EXPECT_EQ(fRead->Max, 200000);
    EXPECT_EQ(fRead->Starts, round + 1);
    ASSERT_FALSE(fRead->Positions.isEmpty());
    EXPECT_EQ(fRead->Positions.last(), 200000);
    EXPECT_TRUE(fRead->Ascending());
  }
  // A GET sends no body, so the writing indicator must not move.
  EXPECT_TRUE(fWrite->Positions.isEmpty());
}

TEST_F(HTTPProgressIntegration, DownloadWithoutALengthShowsNoProgress) {
  for (const char* path : {"/chunked/50000", "/nolength/50000"}) {
    TIdHTTPExWithProgress client(fRead, fWrite);
    EXPECT_EQ(client.Get(URL(QLatin1String(path))).size(), 50000);
    // Without a known length there is no maximum to advance to, so the indicator must be left in
    // its initial state, although the body arrives whole.
    EXPECT_EQ(fRead->Max, -1) << path;
    EXPECT_EQ(fRead->Starts, 0) << path;
    EXPECT_TRUE(fRead->Positions.isEmpty()) << path;
  }
}

TEST_F(HTTPProgressIntegration, UploadAdvancesTheWritingIndicator) {
  TIdHTTPExWithProgress client(fRead, fWrite);
  client.SetContentType(QStringLiteral("application/octet-stream"));
  client.Post(URL(QStringLiteral("/echo")), QByteArray(120000, 'x'));
  EXPECT_EQ(fWrite->Max, 120000);
  ASSERT_FALSE(fWrite->Positions.isEmpty());
  EXPECT_EQ(fWrite->Positions.last(), 120000);
}

TEST_F(HTTPProgressIntegration, CancelledIndicatorEndsTheTransfer) {
  // The first position of 1 or more cancels, long before the 3000000 bytes are through. The last
  // recorded position must therefore be below the full size.
  fRead->CancelAt = 1;
  // Either indicator may be null; the client then reports in the other direction only.
  TIdHTTPExWithProgress client(fRead, nullptr);
  EXPECT_THROW(client.Get(URL(QStringLiteral("/bytes/3000000"))), ENetAborted);
  EXPECT_LT(fRead->Positions.last(), 3000000);

  fWrite->CancelAt = 1;
  TIdHTTPExWithProgress uploader(nullptr, fWrite);
  EXPECT_THROW(uploader.Post(URL(QStringLiteral("/echo")), QByteArray(3000000, 'x')), ENetAborted);
}

}  // namespace
