#include "platform/script/TScriptWatchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

// Budgets are watched and withdrawn by every script call while the watchdog's thread sleeps until
// the earliest deadline. A withdrawn budget leaves nothing that the sleeping thread reads when the
// next watch wakes it (the sanitizer build reports such a read; the pause before each withdrawal
// lets the thread fall asleep on the budget), and its function never runs; a due one runs.
TEST(ScriptWatchdog, WithdrawnBudgetsNeverExpireAndLeaveNothingToTheSleepingThread) {
  TScriptWatchdog& watchdog = TScriptWatchdog::Instance();
  std::atomic<int> expired{0};
  for (int i = 0; i < 50; ++i) {
    const auto later = std::chrono::steady_clock::now() + std::chrono::hours(1);
    const TScriptWatchdog::TTicket ticket = watchdog.Watch(later, [&expired] { ++expired; });
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    watchdog.Withdraw(ticket);
  }
  std::atomic<bool> due{false};
  const TScriptWatchdog::TTicket ticket = watchdog.Watch(std::chrono::steady_clock::now(), [&due] { due = true; });
  const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!due && std::chrono::steady_clock::now() < bound) std::this_thread::yield();
  watchdog.Withdraw(ticket);
  EXPECT_TRUE(due);
  EXPECT_EQ(expired, 0);
}
