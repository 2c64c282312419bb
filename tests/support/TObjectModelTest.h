#pragma once

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TMessageDispatcher.h"
#include "Classes/Objects/TStandaloneDispatcherScope.h"

#include <gtest/gtest.h>

// Base fixture of the tests of libraries at or above the object model: objects without a running
// instance, on a dispatcher of their own and the test clock; every test ends with all queues idle.
class TObjectModelTest : public ::testing::Test {
protected:
  void TearDown() override { EXPECT_TRUE(WaitUntilMessagesIdle()); }

  // Declaration order matters: the dispatcher's delay thread waits on the clock.
  TTestClock fClock;
  TClockScope fClockScope{fClock};
  TMessageDispatcher fDispatcher;
  TStandaloneDispatcherScope fDispatcherScope{fDispatcher};
  const Ref<IInstanceData> fInstance;
};
