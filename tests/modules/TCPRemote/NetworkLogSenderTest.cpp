/*
 * Checks the queue between the logger and a slow or failing network receiver. Post hands a message
 * to TNetworkLogSender, which calls the send function it was given; here that is
 * TGatedReceiver::Send, which blocks until the test opens the gate. The tests end the sender's
 * scope before they look at the received messages and the log, as its destructor first lets the
 * waiting messages go out. The receiver is a single object shared by all tests, so each one begins
 * with Reset.
 */
#include "Classes/Instance/TInstanceTest.h"

#include "modules/TCPRemote/TNetworkLogSender.h"

#include "Classes/Net/ENetError.h"

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

namespace {

// A receiver that takes messages only once the test opens it, and refuses those that say "refuse".
struct TGatedReceiver {
  std::mutex Mutex;
  // Signalled both when the gate opens and when a message arrives, so each wait checks a condition
  // of its own.
  std::condition_variable Changed;
  bool Open = false;
  QList<QByteArray> Received;

  // Send is passed on as a plain function without an object, so it finds the receiver through
  // this.
  static TGatedReceiver& Instance() {
    static TGatedReceiver receiver;
    return receiver;
  }
  static void Send(const QByteArray&, int, const QByteArray& iMessage) {
    TGatedReceiver& receiver = Instance();
    std::unique_lock lock(receiver.Mutex);
    // Waiting releases the mutex, so SetOpen can take it while a send is held up here.
    receiver.Changed.wait(lock, [&] { return receiver.Open; });
    // Thrown before the append, so a refused message does not appear in Received.
    if (iMessage == "refuse") throw ENetError(QStringLiteral("Connection refused"));
    receiver.Received.append(iMessage);
    receiver.Changed.notify_all();
  }
  void Reset(bool iOpen) {
    std::lock_guard lock(Mutex);
    Open = iOpen;
    Received.clear();
  }
  void SetOpen() {
    std::lock_guard lock(Mutex);
    Open = true;
    Changed.notify_all();
  }
};

class NetworkLogSender : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance()->Initialize();
  }
  static TNetworkLogSender::TMessage Message(const QByteArray& iText) {
    return {QStringLiteral("TCP (host:1)"), "host", 1, iText};
  }
};

TEST_F(NetworkLogSender, MessagesGoOutInTheOrderTheyCame) {
  TGatedReceiver& receiver = TGatedReceiver::Instance();
  receiver.Reset(true);
  QList<QByteArray> expected;
  {
    // The inner block destroys the sender before the results are read, so Received is complete and
    // no longer being changed.
    TNetworkLogSender sender(fInstance, QStringLiteral("Network logging TCP host:1"), &TGatedReceiver::Send);
    for (int i = 0; i < 20; ++i) {
      expected.append(QByteArray::number(i));
      sender.Post(Message(expected.last()));
    }
  }
  EXPECT_EQ(receiver.Received, expected);
  EXPECT_TRUE(LogLines().filter("Logging error").isEmpty());
}

// A receiver that does not answer holds up one message; the logger never waits, the next hundred
// wait for it and what comes beyond them is dropped with one error.
TEST_F(NetworkLogSender, BeyondAHundredWaitingMessagesAreDroppedWithOneError) {
  TGatedReceiver& receiver = TGatedReceiver::Instance();
  receiver.Reset(false);
  {
    TNetworkLogSender sender(fInstance, QStringLiteral("Network logging TCP host:1"), &TGatedReceiver::Send);
    sender.Post(Message("first"));
    for (int i = 0; i < TNetworkLogSender::kMaxWaiting + 10; ++i) sender.Post(Message(QByteArray::number(i)));
    receiver.SetOpen();
  }
  const QStringList errors = LogLines().filter("Logging error");
  EXPECT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
  EXPECT_TRUE(errors.value(0).startsWith("Error:Logging error (TCP (host:1)): ")) << errors.join('\n').toStdString();
  // If the sender has already taken "first" when the queue fills up, 100 more can wait and 101
  // arrive. If "first" is still in the queue, it uses one of the places and 100 arrive.
  EXPECT_GE(receiver.Received.size(), TNetworkLogSender::kMaxWaiting);
  EXPECT_LE(receiver.Received.size(), TNetworkLogSender::kMaxWaiting + 1);
  EXPECT_EQ(receiver.Received.first(), "first");
}

// A failed send is reported with the output's caption, and that message is lost.
TEST_F(NetworkLogSender, AFailureIsReportedPerMessage) {
  TGatedReceiver& receiver = TGatedReceiver::Instance();
  receiver.Reset(true);
  {
    TNetworkLogSender sender(fInstance, QStringLiteral("Network logging TCP host:1"), &TGatedReceiver::Send);
    for (const char* text : {"refuse", "a", "refuse", "b"}) sender.Post(Message(text));
    std::unique_lock lock(receiver.Mutex);
    // "b" was posted last and the order is kept, so both refusals are over once it arrives. The
    // lock is declared after the sender and so is released before the sender is destroyed.
    receiver.Changed.wait(lock, [&] { return receiver.Received.contains("b"); });
  }
  EXPECT_EQ(receiver.Received, (QList<QByteArray>{"a", "b"}));
  const QStringList errors = LogLines().filter("Logging error");
  EXPECT_EQ(errors.size(), 2);
  for (const QString& error : errors) EXPECT_EQ(error, "Error:Logging error (TCP (host:1)): Connection refused");
}

}  // namespace
