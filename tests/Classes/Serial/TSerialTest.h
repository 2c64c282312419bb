#pragma once

#include "Classes/Serial/TSerialPortManager.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Config/TIniFileConfiguration.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TMessageDispatcher.h"
#include "Classes/Objects/TStandaloneDispatcherScope.h"
#include "support/TestFolders.h"

// Serial ports without a running instance: a dispatcher of its own, the test clock and a
// configuration store in the test's folder.
class TSerialTest : public TTempFolderTest {
protected:
  void TearDown() override {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    TTempFolderTest::TearDown();
  }

  // Writes the "serial" category and makes a manager that reads it.
  Ref<TSerialPortManager> Manager(const QByteArray& iSerialIni);

  TTestClock fClock;
  TClockScope fClockScope{fClock};
  TMessageDispatcher fDispatcher;
  TStandaloneDispatcherScope fDispatcherScope{fDispatcher};
  const Ref<IInstanceData> fInstance;
};
