#include "Classes/Base/TOnceFlag.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

// Callers racing for the flag: the function runs once, and every caller returns only after it
// finished (the ones that lost the race wait for it rather than pass it by).
TEST(OnceFlagTest, RacingCallersRunTheFunctionOnceAndReturnAfterIt) {
  for (int round = 0; round < 20; ++round) {
    TOnceFlag flag;
    std::atomic<int> runs{0};
    std::atomic<bool> finished{false};
    std::atomic<int> returnedEarly{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> callers;
    for (int i = 0; i < 8; ++i)
      callers.emplace_back([&] {
        while (!go.load()) std::this_thread::yield();
        flag.Call([&] {
          runs.fetch_add(1);
          // Long enough for the others to arrive while it runs.
          for (int spin = 0; spin < 2000; ++spin) std::this_thread::yield();
          finished.store(true);
        });
        if (!finished.load()) returnedEarly.fetch_add(1);
      });
    go.store(true);
    for (std::thread& caller : callers) caller.join();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(returnedEarly.load(), 0);
  }
}

// A call that throws leaves the flag unset: the next caller runs its own function, and once one
// succeeded no function runs again.
TEST(OnceFlagTest, AThrowingCallLeavesTheFlagForTheNextCaller) {
  TOnceFlag flag;
  EXPECT_THROW(flag.Call([] { throw std::runtime_error("failed"); }), std::runtime_error);
  int runs = 0;
  flag.Call([&] { ++runs; });
  flag.Call([&] { ++runs; });
  EXPECT_EQ(runs, 1);
}
