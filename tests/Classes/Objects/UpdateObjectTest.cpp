#include "TTestItem.h"
#include "support/TObjectModelTest.h"

#include "Classes/Base/TClock.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <QThread>

#include <atomic>
#include <future>
#include <latch>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

class UpdateObject : public TObjectModelTest {
protected:
  Ref<TTestItem> fItem = MakeRef<TTestItem>(fInstance);
  TRecordingObserver fObserver{fInstance};

  void SetUp() override { fItem->AddObserver(fObserver.Handle()); }
  std::vector<TRecordedMessage> Changes() {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    return fObserver.Messages();
  }
};


TEST_F(UpdateObject, OneBracketSendsOneChangeWithAllBitsToEveryKindOfQueueOnItsOwnThread) {
  TRecordingObserver onThread(fInstance, mqkThread), onMain(fInstance, mqkMainThread);
  fItem->AddObserver(onThread.Handle());
  fItem->AddObserver(onMain.Handle());
  const int state = fItem->GetUpdateState();
  std::thread sender([&] {
    TUpdateGuard guard(*fItem);
    fItem->SetTitle("News");
    fItem->SetLength(12.5);
  });
  const auto senderThread = sender.get_id();
  sender.join();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  std::set<std::thread::id> threads;
  for (TRecordingObserver* observer : {&fObserver, &onThread, &onMain}) {
    const auto messages = observer->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].MessageType, "CHANGE");
    EXPECT_EQ(messages[0].Sender, fItem->GetObjectID());
    EXPECT_EQ(messages[0].Data, QVariantList{QVariant::fromValue<uint>(3)});
    EXPECT_NE(messages[0].Thread, senderThread);
    threads.insert(messages[0].Thread);
  }
  EXPECT_EQ(threads.size(), 3u);
  EXPECT_TRUE(threads.contains(std::this_thread::get_id()));
  EXPECT_EQ(fItem->GetUpdateState(), state + 1);
}

TEST_F(UpdateObject, NestedBracketsSendOnlyWhenTheOutermostCloses) {
  {
    TUpdateGuard outer(*fItem);
    {
      TUpdateGuard inner(*fItem);
      fItem->SetTitle("A");
    }
    EXPECT_TRUE(WaitUntilMessagesIdle());
    EXPECT_EQ(fObserver.Count(), 0);
    fItem->Invalidate();
  }
  const auto changes = Changes();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].Data.at(0).toUInt(), TTestItem::kTitleChanged | TUpdateObject::kInvalidated);
}

TEST_F(UpdateObject, UnchangedValuesSendNothing) {
  fItem->SetTitle("Same");
  fItem->SetLength(1.0);
  ASSERT_EQ(Changes().size(), 2u);
  fObserver.Clear();
  const int state = fItem->GetUpdateState();
  fItem->SetTitle("Same");
  fItem->SetLength(1.0);
  { TUpdateGuard empty(*fItem); }
  EXPECT_TRUE(Changes().empty());
  EXPECT_EQ(fItem->GetUpdateState(), state);
}

TEST_F(UpdateObject, InvalidateAloneSendsBit27) {
  const int state = fItem->GetUpdateState();
  fItem->Invalidate();
  const auto changes = Changes();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].Data.at(0).toUInt(), TUpdateObject::kInvalidated);
  EXPECT_EQ(fItem->GetUpdateState(), state + 1);
}

TEST_F(UpdateObject, FloatFieldsAreStoredToThreeDecimals) {
  fItem->SetLength(1.23456);
  EXPECT_DOUBLE_EQ(fItem->Length(), 1.235);
}

TEST_F(UpdateObject, EmptyChangeMessageAdvancesTheStateButSendsNothing) {
  fItem->SetChangeMessage({});
  const int state = fItem->GetUpdateState();
  fItem->SetTitle("Quiet");
  EXPECT_TRUE(Changes().empty());
  EXPECT_EQ(fItem->GetUpdateState(), state + 1);
}

TEST_F(UpdateObject, DeletingObjectSendsNothing) {
  fItem->Delete();
  fItem->SetTitle("Gone");
  EXPECT_TRUE(Changes().empty());
}

TEST_F(UpdateObject, DeadObserverIsForgottenAndOthersStillReceive) {
  auto doomed = std::make_unique<TRecordingObserver>(fInstance);
  fItem->AddObserver(doomed->Handle());
  fItem->AddObserver(doomed->Handle());
  doomed.reset();
  fItem->SetTitle("X");
  EXPECT_EQ(Changes().size(), 1u);
}

TEST_F(UpdateObject, SubscribersAndCatchAllQueuesGetChangesAfterObservers) {
  TRecordingObserver subscriber(fInstance), catchAll(fInstance, mqkDefault, true);
  subscriber.Queue().SubscribeToMessage("CHANGE");
  fItem->SetTitle("Y");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(fObserver.Count(), 1);
  EXPECT_EQ(subscriber.Count(), 1);
  EXPECT_EQ(catchAll.Count(), 1);
}

TEST_F(UpdateObject, SharedLockMakesAnUpdateOfOneBlockReadingTheOther) {
  Ref<TTestItem> other = MakeRef<TTestItem>(fInstance);
  other->SetSharedLock(fItem->Mutex());
  std::atomic<bool> readerGotIn{false};
  std::future<void> reader;
  {
    TUpdateGuard update(*fItem);
    reader = std::async(std::launch::async, [&] {
      TReadGuard read(*other);
      readerGotIn = true;
    });
    EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_FALSE(readerGotIn);
  }
  reader.get();
  EXPECT_TRUE(readerGotIn);
  // Separated again, the two no longer exclude each other.
  other->SetSharedLock(nullptr);
  TUpdateGuard update(*fItem);
  std::async(std::launch::async, [&] { TReadGuard read(*other); }).get();
}

TEST_F(UpdateObject, ThreadWaitingForALockBeingSwappedTakesTheNewOne) {
  Ref<TTestItem> parent = MakeRef<TTestItem>(fInstance);
  TUpdateGuard holdParent(*parent);
  const Ref<IMutex> oldLock = fItem->Mutex();
  oldLock->Lock();
  std::atomic<bool> readerIn{false};
  auto reader = std::async(std::launch::async, [&] {
    TReadGuard read(*fItem);
    readerIn = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  fItem->SetSharedLock(parent->Mutex());
  oldLock->Unlock();
  // The reader may take the old lock now, but must notice that it no longer guards the item.
  EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  EXPECT_FALSE(readerIn);
  holdParent.EndUpdate();
  reader.get();
  EXPECT_TRUE(readerIn);
}

// A list that lets an object go gives it a lock of its own while holding the list's, and may then
// wait, still holding it, for a thread that waits for the list's lock to lock the object (the
// object's last reference went with the list's update, and its destructor ends the thread). Once
// the object starts going, that thread's wait moves to the object's own lock.
TEST_F(UpdateObject, AWaitForALockTheObjectLeftMovesToItsOwnWhenItStartsGoing) {
  const Ref<TTestItem> list = MakeRef<TTestItem>(fInstance);
  fItem->SetSharedLock(list->Mutex());
  TUpdateGuard holdList(*list);
  auto reader = std::async(std::launch::async, [&] { TReadGuard read(*fItem); });
  // The reader's wait for the list's lock has no deadline.
  ASSERT_TRUE(fClock.AwaitWaiterUntil(std::numeric_limits<std::int64_t>::max()));
  fItem->SetSharedLock(nullptr);
  fItem->Delete();
  EXPECT_EQ(reader.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  holdList.EndUpdate();
  reader.get();
}

// An object makes its own lock when it is first locked or asked for its lock, once: two threads
// doing so at once end up with one lock. An object given a lock before any use takes it as it is.
TEST_F(UpdateObject, AnObjectMakesItsOwnLockOnceAtFirstUse) {
  for (int round = 0; round < 50; ++round) {
    const Ref<TTestItem> item = MakeRef<TTestItem>(fInstance);
    std::latch start(2);
    Ref<IMutex> locked;
    auto locker = std::async(std::launch::async, [&] {
      start.arrive_and_wait();
      TReadGuard read(*item);
      locked = item->Mutex();
    });
    start.arrive_and_wait();
    const Ref<IMutex> asked = item->Mutex();
    locker.get();
    ASSERT_TRUE(asked);
    ASSERT_EQ(asked, locked);
  }
  const Ref<TTestItem> part = MakeRef<TTestItem>(fInstance);
  part->SetSharedLock(fItem->Mutex());
  EXPECT_EQ(part->Mutex(), fItem->Mutex());
  TUpdateGuard update(*part);
  EXPECT_TRUE(fItem->Mutex()->IsOwnedByCurrentThread());
}

TEST_F(UpdateObject, ObjectIDsAreRandomAndPositive) {
  std::set<std::int64_t> ids;
  for (int i = 0; i < 100; ++i) ids.insert(MakeRef<TTestItem>(fInstance)->GetObjectID());
  EXPECT_EQ(ids.size(), 100u);
  EXPECT_GT(*ids.begin(), 0);
}
