#include "TLoopbackPeer.h"
#include "TSASConsole.h"

#include "Classes/Instance/TInstanceTest.h"
#include "support/LoopbackPorts.h"
#include "support/TPseudoTerminalPair.h"

#include "modules/SAS/SASProtocol.h"
#include "modules/SAS/TIPSASRemote.h"
#include "modules/SAS/TSerialSASRemote.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Serial/ISerialPortManager.h"

#include <condition_variable>
#include <mutex>

#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

const QByteArray kPlay1 = "PLAY1   ";

QString ErrorOf(const std::function<void()>& iCall) {
  try {
    iCall();
  } catch (const Exception& error) {
    return error.Message();
  }
  return {};
}

}  // namespace

// The TCP remote against a console on loopback, on the test clock: the connect thread's waits (the
// keep-alive, the pause after a failed attempt) end only when the test moves the clock.
class SASTCPIntegration : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance();
    ASSERT_NE(fPeer.Port(), 0);
  }
  void TearDown() override {
    fRemote = {};
    TInstanceTest::TearDown();
  }
  void MakeRemote(int iPort, bool iEnabled) {
    fRemote = MakeRef<TIPSASRemote>(Ref<IInstanceData>(fInstance));
    fRemote->SetHost("127.0.0.1");
    fRemote->SetPort(iPort);
    fRemote->SetOtherSources({"PLAY1"});
    fRemote->SetEnabled(iEnabled);
    fRemote->SetActive(true);
  }
  // Until the connect thread waits iMilliseconds from now, its pass done.
  void AwaitConnectPass(int iMilliseconds) {
    const std::int64_t deadline = fClock.Ticks() + iMilliseconds;
    ASSERT_TRUE(fClock.AwaitWaiterBetween(deadline, deadline));
  }

  TLoopbackPeer fPeer;
  TSASConsole fConsole{
      [this](const std::function<bool(const QByteArray&)>& iDone) { return fPeer.ReceiveUntil(iDone); },
      [this](const QByteArray& iBytes) { return fPeer.Send(iBytes); }};
  Ref<TIPSASRemote> fRemote;
};

// Created disabled it stays away; enabled it connects, resets the console, selects its sources and
// sends the keep-alive every 10 s; it answers the console's status request and acknowledges every
// frame; stopped, it resets the console before it disconnects, and the assignments go with the
// connection.
TEST_F(SASTCPIntegration, ConnectsOnlyWhileRunningAndKeepsTheConsoleInformed) {
  MakeRemote(fPeer.Port(), false);
  AwaitConnectPass(10000);
  EXPECT_FALSE(fPeer.ConnectionWaiting());

  fRemote->SetEnabled(true);
  ASSERT_TRUE(fPeer.Accept());
  using TFrame = TSASConsole::TFrame;
  EXPECT_EQ(fConsole.NextFrame(), (TFrame{SAS_RESET, {}}));
  EXPECT_EQ(fConsole.NextFrame(), (TFrame{SAS_SELECT_SOURCE, kPlay1}));
  EXPECT_EQ(fConsole.NextFrame(), (TFrame{SAS_GET_DEVSTATUS, {}}));
  AwaitConnectPass(10000);
  fClock.Advance(10000);
  EXPECT_EQ(fConsole.NextFrame(), (TFrame{SAS_GET_DEVSTATUS, {}}));

  ASSERT_TRUE(fConsole.Send(SAS_SOURCE_SELECTED, kPlay1 + '\x07'));
  EXPECT_EQ(fConsole.NextAck(), 0x06);
  EXPECT_EQ(fConsole.NextFrame(), (TFrame{SAS_GET_FADER_LEVEL, "\x07"}));
  EXPECT_EQ(fConsole.NextFrame(), (TFrame{SAS_GET_FADER_INPUT_GAIN, "\x07"}));
  EXPECT_EQ(fRemote->GetFader("PLAY1"), 7);
  ASSERT_TRUE(fConsole.Send(SAS_GET_DEVSTATUS, {}));
  EXPECT_EQ(fConsole.NextAck(), 0x06);
  EXPECT_EQ(fConsole.NextFrame(), (TFrame{SAS_DEVSTATUS, "w"}));
  ASSERT_TRUE(fConsole.SendRaw(BytesFromHex("02 03 2C 07 05 00")));
  EXPECT_EQ(fConsole.NextAck(), 0x15);
  EXPECT_EQ(fConsole.BadFrames(), 0);

  AwaitConnectPass(10000);
  fRemote->SetActive(false);
  EXPECT_EQ(fConsole.NextFrame(), (TFrame{SAS_RESET, {}}));
  EXPECT_TRUE(fPeer.ClosedByRemote());
  AwaitConnectPass(10000);
  EXPECT_EQ(fRemote->GetFader("PLAY1"), 0);
  EXPECT_EQ(ErrorOf([&] { fRemote->SetGPI(1, 1); }), "SAS: Not connected");
  EXPECT_EQ(ErrorOf([&] { fRemote->SetFaderLevel("PLAY1", 0, 0); }), "SAS: Unknown source: \"PLAY1\"");
  EXPECT_EQ(LogLines().filter("SAS: Connected").size(), 1);
}

// A refused connection is tried again after 2 s, not at once, and then after pauses that double:
// the failure is logged once.
TEST_F(SASTCPIntegration, ARefusedConnectionIsRetriedWithGrowingPausesAndLoggedOnce) {
  const int port = FreeLoopbackPort();
  ASSERT_NE(port, 0);
  MakeRemote(port, true);
  for (const int pause : {2000, 4000, 8000}) {
    AwaitConnectPass(pause);
    EXPECT_EQ(LogLines().filter(QRegularExpression("^Error:SAS: ")).size(), 1)
        << LogLines().join('\n').toStdString();
    fClock.Advance(pause);
  }
}

// The port is checked where it is set and where it is loaded; a refused configuration changes
// nothing.
TEST_F(SASTCPIntegration, APortBeyond65535IsARangeError) {
  MakeRemote(fPeer.Port(), false);
  EXPECT_EQ(fRemote->GetPort(), fPeer.Port());
  EXPECT_EQ(MakeRef<TIPSASRemote>(Ref<IInstanceData>(fInstance))->GetPort(), 18512);
  EXPECT_THROW(fRemote->SetPort(70000), ERangeError);
  const Ref<IConfigValues> config = fRemote->GetConfig();
  config->WriteInteger("Port", 70000);
  config->WriteString("Host", "elsewhere");
  EXPECT_THROW(fRemote->SetConfig(config), ERangeError);
  EXPECT_EQ(fRemote->GetHost(), "127.0.0.1");
}

// "COM1" is one end of a socat pair; the test is the console at the other.
class SASSerialIntegration : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    const QString failure = fTerminals.Start(TempPath("ttyA"), TempPath("ttyB"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    WriteTempFile("config/serial.ini", "[COM1]\r\nDevice=" + TempPath("ttyA").toUtf8() + "\r\n");
    CreateInstance();
    fReader = std::make_unique<TPseudoTerminalPair::TReader>(TempPath("ttyB"));
    ASSERT_TRUE(fReader->IsOpen());
    fDevice = ::open(TempPath("ttyB").toUtf8().constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fDevice, 0);
  }
  void TearDown() override {
    fRemote = {};
    ::close(fDevice);
    TInstanceTest::TearDown();
  }

  // Whether the port still takes what the device sends: it stays open after the remote stopped.
  bool PortStillReads() {
    const Ref<IComPort> port = fInstance->GetSerialPortManager()->GetPort("COM1");
    std::mutex mutex;
    std::condition_variable arrived;
    bool received = false;
    TRecordingObserver observer(fInstance, mqkThread);
    observer.SetOnMessage([&](const TRecordedMessage& iMessage) {
      if (iMessage.MessageType != QLatin1String("COMPORT_DATA")) return;
      std::lock_guard lock(mutex);
      received = true;
      arrived.notify_all();
    });
    port->AddObserver(observer.Handle());
    fConsole.SendRaw("\x06");
    std::unique_lock lock(mutex);
    const bool result = arrived.wait_for(lock, std::chrono::seconds(60), [&] { return received; });
    lock.unlock();
    port->RemoveObserver(observer.Handle());
    EXPECT_TRUE(WaitUntilMessagesIdle());
    return result;
  }

  TPseudoTerminalPair fTerminals;
  std::unique_ptr<TPseudoTerminalPair::TReader> fReader;
  int fDevice = -1;
  TSASConsole fConsole{[this](const std::function<bool(const QByteArray&)>& iDone) {
                         QByteArray read;
                         while (!iDone(read)) {
                           const QByteArray more = fReader->Read(1, 60000);
                           if (more.isEmpty()) break;
                           read += more;
                         }
                         return read;
                       },
                       [this](const QByteArray& iBytes) {
                         return ::write(fDevice, iBytes.constData(), std::size_t(iBytes.size())) ==
                                iBytes.size();
                       }};
  Ref<TSerialSASRemote> fRemote;
};

// Every activation initialises the console; every deactivation resets it, forgets the assignments
// and leaves the port open; the next activation starts anew.
TEST_F(SASSerialIntegration, ActivationInitialisesAndDeactivationResetsTheConsole) {
  fRemote = MakeRef<TSerialSASRemote>(Ref<IInstanceData>(fInstance));
  fRemote->SetPort("COM1");
  fRemote->SetOtherSources({"PLAY1"});
  using TFrame = TSASConsole::TFrame;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    fRemote->SetActive(true);
    ASSERT_TRUE(fRemote->GetActive());
    EXPECT_EQ(fRemote->GetCaption(), "SAS (serial port) (COM1)");
    EXPECT_EQ(fConsole.NextFrame(), (TFrame{SAS_RESET, {}}));
    EXPECT_EQ(fConsole.NextFrame(), (TFrame{SAS_SELECT_SOURCE, kPlay1}));
    ASSERT_TRUE(fConsole.Send(SAS_SOURCE_SELECTED, kPlay1 + '\x07'));
    EXPECT_EQ(fConsole.NextAck(), 0x06);
    EXPECT_EQ(fConsole.NextFrame(), (TFrame{SAS_GET_FADER_LEVEL, "\x07"}));
    EXPECT_EQ(fRemote->GetFader("PLAY1"), 7);
    fRemote->SetActive(false);
    EXPECT_EQ(fConsole.NextFrameOf(SAS_RESET), (TFrame{SAS_RESET, {}}));
    EXPECT_EQ(fRemote->GetFader("PLAY1"), 0);
    EXPECT_TRUE(PortStillReads()) << "the port was closed";
  }
}
