#pragma once

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TMessageDispatcher.h"
#include "Classes/Objects/TStandaloneDispatcherScope.h"

#include <gtest/gtest.h>

// Lists without a running instance, on a dispatcher of their own and the test clock.
class TListsTest : public ::testing::Test {
protected:
  void TearDown() override { EXPECT_TRUE(WaitUntilMessagesIdle()); }

  TTestClock fClock;
  TClockScope fClockScope{fClock};
  TMessageDispatcher fDispatcher;
  TStandaloneDispatcherScope fDispatcherScope{fDispatcher};
  const Ref<IInstanceData> fInstance;
};
