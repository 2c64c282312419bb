/*
 * Exercises the mutex on one thread and on two: re-entry by its owner, refusal to others, timed
 * waits and release. In the tests where a thread blocks, a test clock is put in scope before that
 * thread starts, and AwaitWaiters tells when it is really waiting. Only then does the test move
 * the clock or unlock, so no real delay is needed.
 */
#include "Classes/Base/IMutex.h"
#include "Classes/Base/TClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(MutexTest, OwnerReentersByEveryFormAndUnlocksAsOften) {
  auto mutex = CreateMutex();
  mutex->Lock();
  EXPECT_TRUE(mutex->LockWithTimeout(0));
  EXPECT_TRUE(mutex->TryLock());
  EXPECT_TRUE(mutex->IsOwnedByCurrentThread());
  mutex->Unlock();
  mutex->Unlock();
  EXPECT_TRUE(mutex->IsLocked());
  mutex->Unlock();
  EXPECT_FALSE(mutex->IsLocked());
  // Three locks were matched by three unlocks, so this fourth one has no owner behind it and must
  // raise.
  EXPECT_THROW(mutex->Unlock(), EMutexError);
}

TEST(MutexTest, OtherThreadsFailAtOnceAndCannotUnlock) {
  auto mutex = CreateMutex();
  TMutexLock guard(mutex);
  bool tryLock = true;
  bool zeroTimeout = true;
  bool unlockRaised = false;
  // The thread is joined within the same statement, so the plain bools are fully written before
  // they are read below.
  std::thread([&] {
    tryLock = mutex->TryLock();
    zeroTimeout = mutex->LockWithTimeout(0);
    try {
      mutex->Unlock();
    } catch (const EMutexError&) {
      unlockRaised = true;
    }
  }).join();
  EXPECT_FALSE(tryLock);
  EXPECT_FALSE(zeroTimeout);
  EXPECT_TRUE(unlockRaised);
  EXPECT_TRUE(mutex->IsOwnedByCurrentThread());
}

TEST(MutexTest, TimedLockEndsWhenTheClockPassesTheDeadline) {
  TTestClock clock;
  TClockScope scope(clock);
  auto mutex = CreateMutex();
  mutex->Lock();
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = mutex->LockWithTimeout(500) ? 1 : 0; });
  ASSERT_TRUE(clock.AwaitWaiters(1));
  clock.Advance(499);
  // At 499 of 500 ms the waiter is still blocked and the result keeps its initial -1. The next
  // millisecond reaches the deadline and stores 0.
  EXPECT_EQ(result, -1);
  clock.Advance(1);
  waiter.join();
  EXPECT_EQ(result, 0);
  mutex->Unlock();
}

TEST(MutexTest, WaiterTakesTheLockWhenReleased) {
  TTestClock clock;
  TClockScope scope(clock);
  auto mutex = CreateMutex();
  mutex->Lock();
  std::atomic<bool> got{false};
  std::thread waiter([&] {
    got = mutex->LockWithTimeout(kInfinite);
    mutex->Unlock();
  });
  ASSERT_TRUE(clock.AwaitWaiters(1));
  mutex->Unlock();
  waiter.join();
  EXPECT_TRUE(got);
}

// A thread waiting in Lock when the test clock it waits on closes goes on waiting, and returns
// only with the lock.
TEST(MutexTest, ALockWaitingWhenItsClockClosesReturnsOnlyWithTheLock) {
  auto mutex = CreateMutex();
  mutex->Lock();
  std::atomic<bool> owned{false};
  // Declared outside the block because the thread must outlive the clock on which it starts
  // waiting.
  std::thread waiter;
  {
    TTestClock clock;
    TClockScope scope(clock);
    waiter = std::thread([&] {
      mutex->Lock();
      owned = mutex->IsOwnedByCurrentThread();
      mutex->Unlock();
    });
    EXPECT_TRUE(clock.AwaitWaiters(1));
  }
  EXPECT_FALSE(owned);
  mutex->Unlock();
  waiter.join();
  EXPECT_TRUE(owned);
}

TEST(MutexTest, GuardWithTimeoutReportsWhetherItOwns) {
  auto mutex = CreateMutex();
  {
    TMutexLock guard(*mutex, 0);
    EXPECT_TRUE(guard.Owns());
  }
  EXPECT_FALSE(mutex->IsLocked());
}
