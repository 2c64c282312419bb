#include "Classes/Objects/TLockOrder.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<TLockLevel, TLockLevel>> gLockOrderViolations;

void RecordLockOrderViolation(TLockLevel iHeld, TLockLevel iWanted) {
  gLockOrderViolations.emplace_back(iHeld, iWanted);
}

}  // namespace

TEST(LockOrder, LaterLevelsMayFollowEarlierOnesButNotTheReverse) {
  gLockOrderViolations.clear();
  const auto previous = TLockOrder::SetViolationHandler(&RecordLockOrderViolation);
  // The sender's path: object lock (twice, a tree), observers, dispatcher, queue, pending list.
  for (TLockLevel level : {llObject, llObject, llObserverList, llDispatcher, llQueue, llPendingList})
    EXPECT_TRUE(TLockOrder::Acquired(level));
  for (TLockLevel level : {llPendingList, llQueue, llDispatcher, llObserverList, llObject, llObject})
    TLockOrder::Released(level);
  EXPECT_TRUE(gLockOrderViolations.empty());

  // A queue's lock held while taking an object lock would deadlock against a sender.
  TLockOrder::Acquired(llQueue);
  EXPECT_FALSE(TLockOrder::Acquired(llObject));
  TLockOrder::Released(llObject);
  TLockOrder::Released(llQueue);
  ASSERT_EQ(gLockOrderViolations.size(), 1u);
  EXPECT_EQ(gLockOrderViolations[0], std::make_pair(llQueue, llObject));

  // Bookkeeping is per thread.
  TLockOrder::Acquired(llDispatcher);
  std::thread([] { EXPECT_TRUE(TLockOrder::Acquired(llObject)); TLockOrder::Released(llObject); }).join();
  TLockOrder::Released(llDispatcher);
  TLockOrder::SetViolationHandler(previous);
}
