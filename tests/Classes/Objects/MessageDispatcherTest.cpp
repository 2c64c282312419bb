/*
 * Exercises message delivery from posting to handling: handles, broadcasts, arrival order, delays,
 * handler errors and the main thread's queues. Messages enter through the fixture's dispatcher or
 * straight into a queue, and a test then waits for idle, or steps the dispatch by hand, before it
 * reads what the handlers recorded. Delays are measured on the fixture's clock, which the tests
 * advance themselves. The error sink, the main thread pump and polling are shared by the whole
 * process, so a test that sets them resets them at its end.
 */
#include "support/TObjectModelTest.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Objects/TDispatchThread.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <QDate>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace {

// The closing 0 is the number that a message's text shows as sixteen hex digits, hence the zeros
// in the error texts expected further down.
Ref<IBaseMessage> Message(const QString& iType, QVariantList iData = {}) {
  return MakeRef<TBaseMessage>(iType, std::move(iData), 0);
}

}  // namespace

class MessageDispatcher : public TObjectModelTest {};


TEST_F(MessageDispatcher, HandlesAreNeverReused) {
  const TMessageHandle first = fDispatcher.CreateQueue(false, [](const Ref<IBaseMessage>&) {});
  fDispatcher.DeleteQueue(first);
  const TMessageHandle second = fDispatcher.CreateQueue(false, [](const Ref<IBaseMessage>&) {});
  EXPECT_NE(first, second);
  // The old handle must fail even though a newer queue exists; a reused handle would deliver this
  // message to the wrong receiver.
  EXPECT_FALSE(fDispatcher.PostMessage(first, Message("X")));
  EXPECT_TRUE(fDispatcher.PostMessage(second, Message("X")));
  fDispatcher.DeleteQueue(second);
}

TEST_F(MessageDispatcher, BroadcastReachesSubscribersThenCatchAllQueuesInListOrder) {
  std::vector<QString> order;
  // The name is captured by copy because the handler outlives this call; the list is shared by
  // reference.
  auto recorder = [&](const QString& iName) { return [&, iName](const Ref<IBaseMessage>&) { order.push_back(iName); }; };
  const TMessageHandle catchAll1 = fDispatcher.CreateQueue(true, recorder("catchall1"));
  const TMessageHandle subscriber = fDispatcher.CreateQueue(false, recorder("subscriber"));
  const TMessageHandle both = fDispatcher.CreateQueue(true, recorder("both"));
  const TMessageHandle other = fDispatcher.CreateQueue(false, recorder("other"));
  // Subscribed ahead of "subscriber" although created after it, so the result shows that
  // subscription order counts. The repeated subscription below must not cause a second delivery.
  fDispatcher.SubscribeToMessage(both, "PING");
  fDispatcher.SubscribeToMessage(subscriber, "PING");
  fDispatcher.SubscribeToMessage(subscriber, "PING");
  fDispatcher.SubscribeToMessage(other, "PONG");
  fDispatcher.BroadcastMessage(Message("PING"));
  // "both" appears twice, once as a subscriber and once as a catch-all queue. There is no wait
  // before this check, so the handlers must have run inside the broadcast.
  EXPECT_EQ(order, (std::vector<QString>{"both", "subscriber", "catchall1", "both"}));
  for (TMessageHandle handle : {catchAll1, subscriber, both, other}) fDispatcher.DeleteQueue(handle);
}

TEST_F(MessageDispatcher, DeadSubscriberLeavesItsListAtTheNextBroadcast) {
  const TMessageHandle handle = fDispatcher.CreateQueue(false, [](const Ref<IBaseMessage>&) {});
  fDispatcher.SubscribeToMessage(handle, "PING");
  fDispatcher.DeleteQueue(handle);
  // Deleting a queue does not touch the subscriber lists; the dead entry stays until a broadcast
  // comes across it.
  EXPECT_EQ(fDispatcher.SubscriberCount("PING"), 1);
  fDispatcher.BroadcastMessage(Message("PING"));
  EXPECT_EQ(fDispatcher.SubscriberCount("PING"), 0);
}

TEST_F(MessageDispatcher, QueueHandlesMessagesInArrivalOrderOnItsOwnThread) {
  for (TMessageQueueKind kind : {mqkDefault, mqkThread, mqkMainThread}) {
    TRecordingObserver observer(fInstance, kind);
    for (int i = 0; i < 50; ++i) fDispatcher.PostMessage(observer.Handle(), Message(QString::number(i)));
    ASSERT_TRUE(WaitUntilMessagesIdle());
    const auto messages = observer.Messages();
    ASSERT_EQ(messages.size(), 50u) << kind;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(messages[i].MessageType, QString::number(i)) << kind;
    // Compares two conditions, so it checks both ways: the main thread's kind must handle on the
    // test's thread, and the other two kinds must not.
    EXPECT_EQ(messages.front().Thread == std::this_thread::get_id(), kind == mqkMainThread) << kind;
  }
}

TEST_F(MessageDispatcher, BatchesMarkEveryThousandthAndTheLastMessage) {
  TManualDispatchScope manual;
  TRecordingObserver observer(fInstance);
  for (int i = 0; i < 2500; ++i) observer.Queue().EnqueueMessage(Message("M"));
  // With dispatch stepped by hand, all 2500 messages are waiting before the first is handled. That
  // one therefore sees 2499 remaining, and the batches come out as 1000, 1000 and 500.
  EXPECT_EQ(manual.StepAll(), 2500);
  std::vector<int> lastAt;
  const auto messages = observer.Messages();
  for (std::size_t i = 0; i < messages.size(); ++i)
    if (messages[i].IsLast) lastAt.push_back(static_cast<int>(i) + 1);
  EXPECT_EQ(lastAt, (std::vector<int>{1000, 2000, 2500}));
  EXPECT_EQ(messages.front().Remaining, 2499);
}

TEST_F(MessageDispatcher, DispatchThreadServesDefaultQueuesInGlobalArrivalOrder) {
  TManualDispatchScope manual;
  std::vector<QString> order;
  std::mutex mutex;
  TRecordingObserver busy(fInstance), quiet(fInstance);
  auto track = [&](const TRecordedMessage& iMessage) {
    std::lock_guard lock(mutex);
    order.push_back(iMessage.MessageType);
  };
  busy.SetOnMessage(track);
  quiet.SetOnMessage(track);
  fDispatcher.PostMessage(busy.Handle(), Message("B1"));
  fDispatcher.PostMessage(busy.Handle(), Message("B2"));
  fDispatcher.PostMessage(quiet.Handle(), Message("Q1"));
  fDispatcher.PostMessage(busy.Handle(), Message("B3"));
  manual.StepAll();
  // Q1 comes between B2 and B3: the queues are served by arrival across both of them, not by
  // emptying the busy one first.
  EXPECT_EQ(order, (std::vector<QString>{"B1", "B2", "Q1", "B3"}));
}

TEST_F(MessageDispatcher, DeletedQueueDropsWaitingMessagesAndLateOnes) {
  TManualDispatchScope manual;
  auto observer = std::make_unique<TRecordingObserver>(fInstance);
  const TMessageHandle handle = observer->Handle();
  fDispatcher.PostMessage(handle, Message("EARLY"));
  observer.reset();
  EXPECT_FALSE(fDispatcher.PostMessage(handle, Message("LATE")));
  manual.StepAll();
  // A message dropped without being handled must also leave the count of outstanding work.
  EXPECT_EQ(TMessageActivity::Outstanding(), 0);
}

TEST_F(MessageDispatcher, DelayedMessagesArriveInDueOrderAllInOnePass) {
  TRecordingObserver observer(fInstance);
  fDispatcher.PostMessageDelayed(observer.Handle(), 300, Message("C"));
  fDispatcher.PostMessageDelayed(observer.Handle(), 100, Message("A1"));
  fDispatcher.PostMessageDelayed(observer.Handle(), 200, Message("B"));
  fDispatcher.PostMessageDelayed(observer.Handle(), 100, Message("A2"));
  fDispatcher.PostMessageDelayed(observer.Handle(), 5000, Message("LATER"));
  // Messages that are not yet due do not keep this wait from ending.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(observer.Count(), 0);
  // At 150 only the two messages due at 100 go out, and equal due times keep the order of posting.
  fClock.Advance(150);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(observer.MessageTypes(), (std::vector<QString>{"A1", "A2"}));
  // At 4150 both 200 and 300 have passed, so B precedes C although C was posted first. The message
  // due at 5000 stays behind as the one still counted.
  fClock.Advance(4000);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(observer.MessageTypes(), (std::vector<QString>{"A1", "A2", "B", "C"}));
  EXPECT_EQ(fDispatcher.DelayedCount(), 1);
}

// The delay thread sleeps until the first message is due on the clock it read; a clock installed
// meanwhile wakes it, with no message added and no time passing on either clock.
TEST_F(MessageDispatcher, DelayedMessageIsDueOnAClockInstalledWhileTheLineSleeps) {
  TRecordingObserver observer(fInstance);
  fDispatcher.PostMessageDelayed(observer.Handle(), 1000, Message("DUE"));
  // Makes sure the delay thread is already asleep with this deadline; otherwise it might read the
  // new clock at once and the wake-up would go untested.
  ASSERT_TRUE(fClock.AwaitWaiterUntil(fClock.Ticks() + 1000));
  // Stands 2000 ahead, so a message due at 1000 is already overdue on it. Declared outside the
  // block so that it outlives the scope that installs it.
  TTestClock later(fClock.Now(), fClock.Ticks() + 2000);
  {
    TClockScope scope(later);
    ASSERT_TRUE(WaitUntilMessagesIdle());
    EXPECT_EQ(observer.MessageTypes(), (std::vector<QString>{"DUE"}));
  }
  EXPECT_EQ(fDispatcher.DelayedCount(), 0);
}

TEST_F(MessageDispatcher, DelayedMessageForDeletedQueueIsDropped) {
  auto doomed = std::make_unique<TRecordingObserver>(fInstance);
  // A catch-all queue, to show that a delayed message whose receiver has gone is not handed to
  // another queue instead.
  TRecordingObserver successor(fInstance, mqkDefault, true);
  fDispatcher.PostMessageDelayed(doomed->Handle(), 100, Message("GONE"));
  doomed.reset();
  fClock.Advance(200);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(fDispatcher.DelayedCount(), 0);
  EXPECT_EQ(successor.Count(), 0);
}

TEST_F(MessageDispatcher, HandlerErrorsAreReportedAndTheQueueGoesOn) {
  std::vector<std::pair<QString, bool>> reports;
  std::mutex mutex;
  // The sink can be called from a dispatching thread, so the list is locked. It refers to locals
  // of this test and must be removed before they go.
  TMessageQueueCore::SetErrorSink([&](const QString& iText, bool iSystemLog) {
    std::lock_guard lock(mutex);
    reports.emplace_back(iText, iSystemLog);
  });
  for (TMessageQueueKind kind : {mqkDefault, mqkMainThread}) {
    TRecordingObserver observer(fInstance, kind);
    observer.SetOnMessage([](const TRecordedMessage& iMessage) {
      if (iMessage.MessageType == "USER") throw EMessage("Disk full");
      if (iMessage.MessageType == "BUG") throw std::runtime_error("boom");
    });
    for (const char* type : {"USER", "BUG", "OK"}) fDispatcher.PostMessage(observer.Handle(), Message(type));
    ASSERT_TRUE(WaitUntilMessagesIdle());
    // The two messages whose handlers threw are counted too, and OK shows that the queue went on
    // after them.
    EXPECT_EQ(observer.Count(), 3);
  }
  TMessageQueueCore::SetErrorSink({});
  // Two kinds of queue times two failing messages. An EMessage is reported by its bare text, while
  // another exception gets the message and the place added.
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0], std::make_pair(QString("Disk full"), true));
  EXPECT_EQ(reports[1].first, "Exception in passing BUG 0000000000000000 to TRecordingObserver: boom");
  EXPECT_TRUE(reports[1].second);
  EXPECT_EQ(reports[2], std::make_pair(QString("Disk full"), true));
  EXPECT_EQ(reports[3], std::make_pair(QString("TMainThreadMessageQueue: Exception in BUG 0000000000000000: boom"), false));
}

TEST_F(MessageDispatcher, PollingServesAMainThreadQueueWhoseWakeUpWasLost) {
  // A main thread that loses the first piece of work posted to it.
  class TLosingPump : public TInterfacedObject, public IMainThreadPump {
  public:
    void Post(std::function<void()> iWork) override {
      std::lock_guard lock(fMutex);
      // The exchange returns the old value: the first call finds false, sets the flag and drops
      // its work, and later calls find true and go through.
      if (!std::exchange(fLost, true)) return;
      fPump->Post(std::move(iWork));
      ++fForwarded;
      fPosted.notify_all();
    }
    int ProcessPending() override { return fPump->ProcessPending(); }
    // Waits a little (real time) for work to reach the main thread.
    bool WaitForWork() {
      std::unique_lock lock(fMutex);
      return fPosted.wait_for(lock, std::chrono::milliseconds(100), [this] { return fForwarded > 0; });
    }

  private:
    // Taken while this object is being built, before it is installed itself; read later, it would
    // be this very pump and Post would call itself without end.
    const Ref<IMainThreadPump> fPump = MainThreadPump();
    std::mutex fMutex;
    std::condition_variable fPosted;
    bool fLost = false;
    int fForwarded = 0;
  };
  const auto pump = MakeRef<TLosingPump>();
  SetMainThreadPump(pump);
  {
    TRecordingObserver observer(fInstance, mqkMainThread);
    TMainThreadMessageQueue::SetPolling(true);
    fDispatcher.PostMessage(observer.Handle(), Message("X"));
    // The only wake-up was lost, so the message still waits in its queue and nothing is handled
    // here.
    pump->ProcessPending();
    EXPECT_EQ(observer.Count(), 0);
    // The poll thread may start waiting after the clock moved: a period later it has polled.
    for (int period = 0; period < 100; ++period) {
      fClock.Advance(1000);
      if (pump->WaitForWork()) break;
    }
    pump->ProcessPending();
    EXPECT_EQ(observer.Count(), 1);
    TMainThreadMessageQueue::SetPolling(false);
  }
  SetMainThreadPump(nullptr);
}

TEST_F(MessageDispatcher, AMainThreadQueueFedWithoutPauseLeavesTheMainThreadBetweenMessages) {
  // Each message handled brings the next, as the change messages of a playout settling a large
  // playlist follow one another: a turn of the main thread serves what waited when it began, and
  // the event loop gets its turn (paints, timers) before the next.
  TMainThreadMessageQueue queue(fInstance, false, QStringLiteral("Stream"));
  int handled = 0;
  queue.SetHandlers([&](const Ref<IBaseMessage>&) {
    // Messages 1 to 99 each post a successor and the hundredth does not, which ends the chain at
    // 100.
    if (++handled < 100) fDispatcher.PostMessage(queue.GetHandle(), Message("NEXT"));
  });
  fDispatcher.PostMessage(queue.GetHandle(), Message("NEXT"));
  // The message posted by the handler during this turn is left for the next, so one turn handles
  // one message.
  EXPECT_EQ(MainThreadPump()->ProcessPending(), 1);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(MainThreadPump()->ProcessPending(), 1);
  EXPECT_EQ(handled, 2);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(handled, 100);
}

TEST(BaseMessage, InfoWritesEveryKindOfValue) {
  const Ref<IBaseMessage> message = MakeRef<TBaseMessage>(
      "CHANGE",
      QVariantList{QVariant::fromValue<short>(-2), QVariant::fromValue<uint>(3), -1, QVariant::fromValue<uchar>(10),
                   QVariant::fromValue<qlonglong>(255), 1.5, QDate(2024, 3, 7), true, QString("a\tb\u00e9"),
                   QVariant::fromValue(QStringList{})},
      0x1234);
  // Integers appear in hex at the width of their type: the short -2 as FFFE, the uchar 10 as 0A.
  // The tab and the accented letter each become an underscore, and the string list, which has no
  // written form, a question mark.
  EXPECT_EQ(message->GetInfo(),
            "CHANGE 0000000000001234 FFFE 00000003 FFFFFFFF 0A 00000000000000FF 1.5 07/03/2024 T a_b_ ?");
  EXPECT_EQ(message->GetDataCount(), 10);
  // Ten values have the indexes 0 to 9, so 10 is the first one past the end.
  EXPECT_THROW(message->GetData(10), Exception);
  EXPECT_THROW(message->GetData(-1), Exception);
}
