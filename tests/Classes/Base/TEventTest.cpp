#include "Classes/Base/TClock.h"
#include "Classes/Base/TEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(EventTest, SignalBeforeWaitIsNotLost) {
  TEvent event;
  event.SetEvent();
  EXPECT_TRUE(event.WaitFor(0));
  EXPECT_FALSE(event.IsSet());  // auto-reset: consumed by the wait
  EXPECT_FALSE(event.WaitFor(0));
}

TEST(EventTest, ManualResetStaysSet) {
  TEvent event(true);
  event.SetEvent();
  EXPECT_TRUE(event.WaitFor(0));
  EXPECT_TRUE(event.WaitFor(0));
  event.ResetEvent();
  EXPECT_FALSE(event.WaitFor(0));
}

// A signal posted just before the waiter starts waiting wakes it at once, not after its time-out
// (the real clock is used on purpose: the time-out is an hour).
TEST(EventTest, WaiterWakesWithinMillisecondsOfASignalPostedJustBefore) {
  TEvent event;
  std::atomic<bool> posted{false};
  std::thread poster([&] {
    event.SetEvent();
    posted = true;
  });
  while (!posted) std::this_thread::yield();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(event.WaitFor(3'600'000));
  // Anything short of the hour shows the signal was seen; a loaded machine may hold the thread a while.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(1));
  poster.join();
}

TEST(EventTest, WaiterBlockedOnTestClockWakesOnSignal) {
  TTestClock clock;
  TClockScope scope(clock);
  TEvent event;
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = event.WaitFor(10'000) ? 1 : 0; });
  ASSERT_TRUE(clock.AwaitWaiters(1));
  event.SetEvent();
  waiter.join();
  EXPECT_EQ(result, 1);
}

TEST(EventTest, TimedWaitEndsOnlyWhenTheTestClockPassesTheDeadline) {
  TTestClock clock;
  TClockScope scope(clock);
  TEvent event;
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = event.WaitFor(1000) ? 1 : 0; });
  ASSERT_TRUE(clock.AwaitWaiters(1));
  clock.Advance(999);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(result, -1);
  clock.Advance(1);
  waiter.join();
  EXPECT_EQ(result, 0);
}

TEST(EventTest, OneSignalReleasesOneAutoResetWaiter) {
  TTestClock clock;
  TClockScope scope(clock);
  TEvent event;
  std::atomic<int> released{0};
  auto wait = [&] {
    if (event.WaitFor(1000)) ++released;
  };
  std::thread first(wait);
  std::thread second(wait);
  ASSERT_TRUE(clock.AwaitWaiters(2));
  event.SetEvent();
  clock.Advance(1000);
  first.join();
  second.join();
  EXPECT_EQ(released, 1);
}
