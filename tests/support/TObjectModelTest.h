#pragma once

#include "support/TestFolders.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TMessageDispatcher.h"
#include "Classes/Objects/TStandaloneDispatcherScope.h"

#include <gtest/gtest.h>

// Base fixture of the tests of libraries at or above the object model: objects without a running
// instance, on a dispatcher of their own and the test clock; every test ends with all queues idle,
// before the tear-down of TBase (so a temporary folder goes only once no handler writes to it).
template <class TBase>
class TObjectModelTestOn : public TBase {
protected:
  void TearDown() override {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    TBase::TearDown();
  }

  // Declaration order matters: the dispatcher's delay thread waits on the clock.
  TTestClock fClock;
  TClockScope fClockScope{fClock};
  TMessageDispatcher fDispatcher;
  TStandaloneDispatcherScope fDispatcherScope{fDispatcher};
  const Ref<IInstanceData> fInstance{};
};

using TObjectModelTest = TObjectModelTestOn<::testing::Test>;
// The same in a fresh temporary folder per test (TTempFolderTest).
using TObjectModelFolderTest = TObjectModelTestOn<TTempFolderTest>;
