#include "TSerialTest.h"

#include "Classes/Serial/ESerialPortError.h"
#include "Classes/Serial/TComPortAdapter.h"
#include "Classes/Objects/TRecordingObserver.h"
#include "support/TPseudoTerminalPair.h"

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

// "COM1" and "COM2" are the two ends of a socat pseudo-terminal pair, mapped through the "Device"
// keys of the serial configuration.
class SerialPortIntegration : public TSerialTest {
protected:
  void SetUp() override {
    const QString failure = fTerminals.Start(TempPath("ttyA"), TempPath("ttyB"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    fManager = Manager("[COM1]\r\nDevice=" + TempPath("ttyA").toUtf8() + "\r\n[COM2]\r\nDevice=" +
                       TempPath("ttyB").toUtf8() + "\r\nBaudRate=57600\r\n");
    fReceiver.SetOnMessage([this](const TRecordedMessage& iMessage) {
      std::lock_guard lock(fMutex);
      fReceived += iMessage.Data.at(1).toByteArray();
      fSenders << iMessage.Data.at(0).toString();
      fArrived.notify_all();
    });
  }

  void TearDown() override {
    fManager = nullptr;
    TSerialTest::TearDown();
  }

  // The bytes received so far once there are at least iCount (waiting in real time, bounded).
  QByteArray Received(int iCount) {
    std::unique_lock lock(fMutex);
    fArrived.wait_for(lock, std::chrono::seconds(60), [&] { return fReceived.size() >= iCount; });
    return fReceived;
  }

  TPseudoTerminalPair fTerminals;
  Ref<TSerialPortManager> fManager;
  std::mutex fMutex;
  std::condition_variable fArrived;
  QByteArray fReceived;
  QStringList fSenders;
  // Last, so that it goes first: its handler writes to the members above.
  TRecordingObserver fReceiver{fInstance, mqkThread};
};

TEST_F(SerialPortIntegration, AllByteValuesRoundTripInOrder) {
  QByteArray all;
  for (int value = 0; value < 256; ++value) all.append(static_cast<char>(value));
  const Ref<IComPort> com1 = fManager->GetPort("COM1"), com2 = fManager->GetPort("COM2");
  com2->AddObserver(fReceiver.Handle());
  com1->Open();
  com2->Open();
  com1->SendStr(all.left(100));
  com1->SendStr(all.mid(100));
  EXPECT_EQ(Received(256), all);
  EXPECT_EQ(fSenders.filter("COM2").size(), fSenders.size());

  // And back the other way, through the lower-case name of the same port.
  com2->RemoveObserver(fReceiver.Handle());
  com1->AddObserver(fReceiver.Handle());
  fManager->GetPort("com2")->SendStr(all);
  EXPECT_EQ(Received(512), all + all);
  com1->Close();
  com2->Close();
}

TEST_F(SerialPortIntegration, APortStaysOpenUntilEveryUserClosedIt) {
  const Ref<IComPort> com1 = fManager->GetPort("COM1"), com2 = fManager->GetPort("COM2");
  auto& adapter = dynamic_cast<TComPortAdapter&>(*com1);
  com2->AddObserver(fReceiver.Handle());
  com2->Open();
  com1->Open();
  fManager->GetPort("com1")->Open();
  com1->Close();
  EXPECT_TRUE(adapter.IsOpen());
  com1->SendStr("still open");
  EXPECT_EQ(Received(10), "still open");
  com1->Close();
  EXPECT_FALSE(adapter.IsOpen());
  com1->Close();
  EXPECT_FALSE(adapter.IsOpen());
  com1->Open();
  EXPECT_TRUE(adapter.IsOpen());
  com1->Close();
  com2->Close();
}

// Senders that never open the port (the serial action) still get their data out: it opens the port,
// which a user's later Open and Close then close.
TEST_F(SerialPortIntegration, DataForAPortNobodyOpenedOpensIt) {
  const Ref<IComPort> com1 = fManager->GetPort("COM1"), com2 = fManager->GetPort("COM2");
  auto& adapter = dynamic_cast<TComPortAdapter&>(*com1);
  com2->AddObserver(fReceiver.Handle());
  com2->Open();
  com1->SendStr("\r\n");
  EXPECT_EQ(Received(2), "\r\n");
  EXPECT_TRUE(adapter.IsOpen());
  com1->Open();
  com1->Close();
  EXPECT_FALSE(adapter.IsOpen());
  com2->Close();
}

TEST_F(SerialPortIntegration, APortInUseByAnotherOwnerCannotBeOpened) {
  const Ref<IComPort> com1 = fManager->GetPort("COM1");
  com1->Open();
  const auto otherManager = Manager("[COM1]\r\nDevice=" + TempPath("ttyA").toUtf8() + "\r\n");
  try {
    otherManager->GetPort("COM1")->Open();
    FAIL() << "no error";
  } catch (const ESerialPortError& error) {
    EXPECT_TRUE(error.Message().startsWith("Serial port in use")) << error.what();
  }
  com1->Close();
}

// A pseudo-terminal keeps the speed and the raw mode; it forces 8 data bits without parity, so
// those are checked on the attributes alone (SerialTermiosTest).
TEST_F(SerialPortIntegration, OpeningAndSetParametersConfigureTheTerminal) {
  const Ref<IComPort> com2 = fManager->GetPort("COM2");
  com2->Open();
  const int fd = ::open(TempPath("ttyB").toUtf8().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  termios tty{};
  ASSERT_EQ(::tcgetattr(fd, &tty), 0);
  EXPECT_EQ(::cfgetospeed(&tty), static_cast<speed_t>(B57600));
  EXPECT_FALSE(tty.c_lflag & (ICANON | ECHO));
  com2->SetParameters(19200, 8, 'N', 1);
  ASSERT_EQ(::tcgetattr(fd, &tty), 0);
  EXPECT_EQ(::cfgetospeed(&tty), static_cast<speed_t>(B19200));
  EXPECT_THROW(com2->SetParameters(12345, 8, 'N', 1), ESerialPortError);
  EXPECT_EQ(dynamic_cast<TComPortAdapter&>(*com2).Settings().BaudRate, 19200);
  ::close(fd);
  com2->Close();
}

// Data for a port that cannot be opened (another owner holds it) fails in the handler only and is
// not kept; once the port is free, the next data goes out.
TEST_F(SerialPortIntegration, WritingToAPortThatCannotBeOpenedFailsInTheHandlerOnly) {
  const Ref<IComPort> com1 = fManager->GetPort("COM1"), com2 = fManager->GetPort("COM2");
  const auto otherManager = Manager("[COM1]\r\nDevice=" + TempPath("ttyA").toUtf8() + "\r\n");
  otherManager->GetPort("COM1")->Open();
  com1->SendStr("lost");
  EXPECT_TRUE(WaitUntilMessagesIdle());
  otherManager->GetPort("COM1")->Close();
  com2->AddObserver(fReceiver.Handle());
  com2->Open();
  com1->Open();
  com1->SendStr("kept");
  EXPECT_EQ(Received(4), "kept");
  com1->Close();
  com2->Close();
}
