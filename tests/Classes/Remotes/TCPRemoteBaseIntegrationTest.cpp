#include "TLoopbackPeer.h"

#include "Classes/Instance/TInstanceTest.h"

#include "Classes/Base/Exception.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Remotes/TBaseTCPRemote.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

// A TCP remote that records what the base hands it.
class TTestTCPRemote : public TBaseTCPRemote {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TTestTCPRemote, TBaseTCPRemote>(
        QStringLiteral("TTestTCPRemote"), {ClassDescriptionAttribute(QStringLiteral("Test remote"))});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseTCPRemote::TBaseTCPRemote;
  ~TTestTCPRemote() override { ShutDown(); }

  // Waits (bounded in real time) until iHolds, under the record's lock.
  bool WaitFor(const std::function<bool()>& iHolds) {
    std::unique_lock lock(fMutex);
    return fChanged.wait_for(lock, std::chrono::seconds(60), iHolds);
  }
  int Connects() const { return fConnects; }
  // The input buffer as ProcessInBuffer found it, call by call.
  const std::vector<QByteArray>& Buffers() const { return fBuffers; }

protected:
  void AfterConnect() override {
    std::lock_guard lock(fMutex);
    ++fConnects;
    fChanged.notify_all();
  }
  void ProcessInBuffer() override {
    std::lock_guard lock(fMutex);
    fBuffers.push_back(InBuffer());
    fChanged.notify_all();
  }

private:
  std::mutex fMutex;
  std::condition_variable fChanged;
  int fConnects = 0;
  std::vector<QByteArray> fBuffers;
};

// A remote of the test class connected to the loopback peer (the connect thread's waits run on the
// test clock, which stands still: only wake-ups and Advance move the remote on).
class TCPRemoteBaseIntegration : public TInstanceTest {
protected:
  void SetUp() override {
    CreateInstance();
    fRemote = MakeRef<TTestTCPRemote>(fInstance);
  }
  void TearDown() override {
    fRemote = {};
    TInstanceTest::TearDown();
  }
  void Connect() {
    ASSERT_NE(fPeer.Port(), 0);
    fRemote->SetHost(QStringLiteral("127.0.0.1"));
    fRemote->SetPort(fPeer.Port());
    fRemote->SetActive(true);
    ASSERT_TRUE(fPeer.Accept());
    ASSERT_TRUE(fRemote->WaitFor([this] { return fRemote->Connects() == 1; }));
  }
  int LogCount(const QString& iText) { return LogLines().filter(iText).size(); }

  TLoopbackPeer fPeer;
  Ref<TTestTCPRemote> fRemote;
};

// A peer that stays away is asked again after pauses that double up to 30 s, and the failure is
// logged once per run of failures: a new start logs it again and begins with 2 s.
TEST_F(TCPRemoteBaseIntegration, WithoutAHostItRetriesWithGrowingPausesAndLogsOnceUntilDeactivated) {
  // The connect thread's first pass, with nothing wanted, has ended in its 10 s check: a start
  // during that pass would be read by it and answered again by its wake-up, one attempt more.
  ASSERT_TRUE(fClock.AwaitWaiterUntil(fClock.Ticks() + 10000));
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    fRemote->SetActive(true);
    for (const std::int64_t pause : {2000, 4000, 8000, 16000, 30000, 30000}) {
      ASSERT_TRUE(fClock.AwaitWaiterUntil(fClock.Ticks() + pause)) << pause;
      EXPECT_EQ(LogCount("Error:Test remote: Connection error: Hostname is not set"), start)
          << LogLines().join('\n').toStdString();
      fClock.Advance(pause);
    }
    fRemote->SetActive(false);
    // The wake-up ends the pause at once; the next pass finds nothing to do and waits 10 s.
    ASSERT_TRUE(fClock.AwaitWaiterUntil(fClock.Ticks() + 10000));
    for (int i = 0; i < 3; ++i) fClock.Advance(2000);
    EXPECT_EQ(LogCount("Hostname is not set"), start);
  }
}

TEST_F(TCPRemoteBaseIntegration, APeerThatClosesIsConnectedAgain) {
  Connect();
  fPeer.CloseConnection();
  ASSERT_TRUE(fPeer.Accept());
  EXPECT_TRUE(fRemote->WaitFor([this] { return fRemote->Connects() == 2; }));
  EXPECT_GE(LogCount("Info:Test remote: Disconnected"), 1) << LogLines().join('\n').toStdString();
}

TEST_F(TCPRemoteBaseIntegration, SendsBytesUnchangedAndLinesInASCII) {
  Connect();
  QByteArray all;
  for (int value = 0; value < 256; ++value) all.append(char(value));
  fRemote->SendString(all);
  fRemote->WriteLine(QStringLiteral("Grüße 🎵"));
  const QByteArray expected = all + "Gr??e ?\r\n";
  EXPECT_EQ(fPeer.ReceiveUntil([&](const QByteArray& iData) { return iData.size() >= expected.size(); }), expected);
}

TEST_F(TCPRemoteBaseIntegration, SendingWithoutAConnectionRaises) {
  for (const auto& send : std::vector<std::function<void()>>{[this] { fRemote->SendString("x"); },
                                                             [this] { fRemote->WriteLine("x"); }}) {
    try {
      send();
      ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), "Not connected");
    }
  }
}

TEST_F(TCPRemoteBaseIntegration, ALineInTwoBlocksIsCompleteAtTheSecondCall) {
  Connect();
  ASSERT_TRUE(fPeer.Send("PLAYER 1-1 "));
  ASSERT_TRUE(fRemote->WaitFor([this] { return fRemote->Buffers().size() == 1; }));
  ASSERT_TRUE(fPeer.Send("START\r\n"));
  ASSERT_TRUE(fRemote->WaitFor([this] { return fRemote->Buffers().size() == 2; }));
  EXPECT_EQ(fRemote->Buffers(), (std::vector<QByteArray>{"PLAYER 1-1 ", "PLAYER 1-1 START\r\n"}));
}

// A peer that closes in the middle of a line: the next connection begins with an empty buffer.
TEST_F(TCPRemoteBaseIntegration, ALineBrokenOffByTheConnectionIsNotContinuedByTheNext) {
  Connect();
  ASSERT_TRUE(fPeer.Send("PLAYER 1-1 "));
  ASSERT_TRUE(fRemote->WaitFor([this] { return fRemote->Buffers().size() == 1; }));
  fPeer.CloseConnection();
  ASSERT_TRUE(fPeer.Accept());
  ASSERT_TRUE(fRemote->WaitFor([this] { return fRemote->Connects() == 2; }));
  ASSERT_TRUE(fPeer.Send("SYSTEMLOG x\r\n"));
  ASSERT_TRUE(fRemote->WaitFor([this] { return fRemote->Buffers().size() == 2; }));
  EXPECT_EQ(fRemote->Buffers(), (std::vector<QByteArray>{"PLAYER 1-1 ", "SYSTEMLOG x\r\n"}));
}

TEST_F(TCPRemoteBaseIntegration, DestroyingAnActiveRemoteEndsItsThreadsAndTheConnection) {
  Connect();
  fRemote = {};
  EXPECT_TRUE(fPeer.ClosedByRemote());
}
