/*
 * Runs real threads to check how they end, keep signals, carry names, handle errors and take a
 * priority. A thread body reaches its own object through TSimpleThread::Current() and loops on
 * WaitForEvent until Terminated() is true. Destroying the object wakes such a wait and returns
 * after the body has ended, which is why results can be read once the thread's block is left.
 */
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/TAsyncThread.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TEvent.h"
#include "Classes/Base/TSimpleThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <memory>

TEST(SimpleThreadTest, DestroyingEndsAWaitingThreadWithoutItsTimeout) {
  TTestClock clock;
  TClockScope scope(clock);
  std::atomic<int> rounds{0};
  auto thread = std::make_unique<TSimpleThread>(false, "SimpleThreadTest", [&] {
    while (!TSimpleThread::Current()->Terminated()) {
      ++rounds;
      TSimpleThread::Current()->WaitForEvent(10'000);
    }
  });
  ASSERT_TRUE(clock.AwaitWaiters(1));
  thread.reset();  // the test clock never advances: only the wake-up can end the wait
  EXPECT_GE(rounds, 1);
}

TEST(SimpleThreadTest, SignalGivenWhileBusyIsKeptForTheNextWait) {
  TTestClock clock;
  TClockScope scope(clock);
  // Two manual-reset events fix the order: busy shows that the body is running, and proceed holds
  // it short of its first WaitForEvent until the signal has been given.
  TEvent busy(true);
  TEvent proceed(true);
  std::atomic<int> wakeups{0};
  TSimpleThread thread(false, "SignalKeeper", [&] {
    busy.SetEvent();
    proceed.WaitFor(kInfinite);
    TSimpleThread::Current()->WaitForEvent(10'000);
    ++wakeups;
    while (!TSimpleThread::Current()->Terminated()) TSimpleThread::Current()->WaitForEvent(10'000);
  });
  ASSERT_TRUE(busy.WaitFor(kInfinite));
  thread.SignalEvent();  // the thread is busy, not waiting
  proceed.SetEvent();
  // The kept signal ends the first wait without the clock moving; real time bounds only a failure.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (wakeups == 0 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(wakeups, 1);
}

TEST(SimpleThreadTest, KeepsTheWholeNameAndGivesTheSystemItsFirst15Bytes) {
  const QString name = QStringLiteral("MessageThread TPlaybackControl");
  QString seen;
  QByteArray osName;
  {
    // Created suspended, so the body runs only after Start. The strings it fills are read after
    // this block, when the destructor has waited for it.
    TSimpleThread thread(true, name, [&] {
      seen = CurrentThreadName();
      char buffer[32] = {};
      pthread_getname_np(pthread_self(), buffer, sizeof buffer);
      osName = buffer;
    });
    EXPECT_EQ(thread.Name(), name);
    thread.Start();
  }
  EXPECT_EQ(seen, name);
  EXPECT_EQ(osName, QByteArray("MessageThread T"));
}

TEST(SimpleThreadTest, SystemNameIsNotCutInsideACharacter) {
  // "ü" takes two bytes; the 15th byte would split it.
  EXPECT_EQ(OSThreadName(QStringLiteral("CacheThread Tü")), QByteArray("CacheThread Tü"));
  // The letters before it fill 14 bytes, so the two-byte character is dropped whole. In the name
  // above it ends exactly on byte 15 and stays.
  EXPECT_EQ(OSThreadName(QStringLiteral("CacheThread Dxü")), QByteArray("CacheThread Dx"));
}

TEST(SimpleThreadTest, AsyncThreadRunsOnceAndSwallowsErrors) {
  TEvent done(true);
  QString name;
  // An exception that leaves a thread's function ends the whole process, so this one has to be
  // caught inside the thread.
  TAsyncThread::Run([] { throw std::runtime_error("ignored"); }, "AsyncFailing");
  TAsyncThread::Run(
      [&] {
        name = CurrentThreadName();
        done.SetEvent();
      },
      "AsyncWorker");
  // The name is stored before the event is set, so this wait must come before the comparison.
  ASSERT_TRUE(done.WaitFor(kInfinite));
  EXPECT_EQ(name, "AsyncWorker");
}

TEST(SimpleThreadTest, LoweringThreadPriorityWorksUnprivileged) {
  std::atomic<int> priority{-1};
  TSimpleThread thread(
      false, "LowPriority", [&] { priority = GetCurrentThreadPriority(); }, tpLower);
  thread.WaitFor();
  EXPECT_EQ(priority, tpLower);
}
