/*
 * Checks the replaceable clock: which one Clock() returns, how a test clock moves, and how it
 * wakes threads that wait on it. Time on a test clock passes only when the test moves it, so the
 * waits need no real delays.
 */
#include "Classes/Base/TClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

TEST(ClockTest, ScopeInstallsAndRestoresTheTestClock) {
  TClock* before = &Clock();
  EXPECT_EQ(before, &RealClock());
  {
    TTestClock clock(EncodeDateTime(2023, 3, 26, 1, 59, 59));
    TClockScope scope(clock);
    EXPECT_EQ(&Clock(), &clock);
    const auto ticks = Clock().Ticks();
    clock.Advance(1001);
    EXPECT_EQ(Clock().Ticks(), ticks + 1001);
    // 1001 ms after 1:59:59 is 2:00:00.001, so the date moves by the same amount as the ticks.
    EXPECT_EQ(DateTimeToMSecs(Clock().Now()), DateTimeToMSecs(EncodeDateTime(2023, 3, 26, 2, 0, 0, 1)));
  }
  EXPECT_EQ(&Clock(), before);
}

TEST(ClockTest, SetNowMovesTicksOnlyForward) {
  // Ticks start at 100; one second forward makes 1100, and going back a year leaves them there.
  TTestClock clock(EncodeDate(2024, 1, 1), 100);
  clock.SetNow(EncodeDate(2024, 1, 1) + kOneSecond);
  EXPECT_EQ(clock.Ticks(), 1100);
  clock.SetNow(EncodeDate(2023, 1, 1));
  EXPECT_EQ(clock.Ticks(), 1100);
}

TEST(ClockTest, SleepReturnsWhenTheTestAdvancesTime) {
  TTestClock clock;
  TClockScope scope(clock);
  std::atomic<bool> woke{false};
  std::thread sleeper([&] {
    Clock().Sleep(250);
    woke = true;
  });
  // Time may move only once the sleeper is waiting. Otherwise its 250 ms could start after the
  // advances, and the join would never return.
  ASSERT_TRUE(clock.AwaitWaiters(1));
  clock.Advance(100);
  EXPECT_FALSE(woke);
  clock.Advance(150);
  sleeper.join();
  EXPECT_TRUE(woke);
  EXPECT_EQ(clock.WaiterCount(), 0);
}

// A thread that outlives a test's clock (a dispatcher freed after the test) is woken when the
// clock goes, as if its deadline had come, and never touches the freed clock.
TEST(ClockTest, DestroyingAClockEndsTheWaitsStillOnIt) {
  auto clock = std::make_unique<TTestClock>();
  TTestClock& waitedOn = *clock;
  std::atomic<int> result{-1};
  std::thread waiter([&] {
    std::mutex mutex;
    std::condition_variable condition;
    std::unique_lock lock(mutex);
    // The condition never holds and the time is unlimited, so only the clock's end can finish this
    // wait, with false.
    result = waitedOn.WaitFor(lock, condition, kInfinite, [] { return false; }) ? 1 : 0;
  });
  ASSERT_TRUE(clock->AwaitWaiters(1));
  clock.reset();
  waiter.join();
  EXPECT_EQ(result, 0);
}

TEST(ClockTest, RealTicksNeverDecrease) {
  auto last = RealClock().Ticks();
  for (int i = 0; i < 1000; ++i) {
    const auto now = RealClock().Ticks();
    ASSERT_GE(now, last);
    last = now;
  }
}
