#pragma once

#include "support/TestFolders.h"

#include "Classes/Base/TClock.h"
#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Instance/ISystemLog.h"
#include "Classes/Instance/TInstanceData.h"
#include "Classes/Objects/TMessageActivity.h"

#include <QStringList>

#include <mutex>
#include <vector>

// The system log of a test instance: keeps the lines instead of writing them.
class TRecordingSystemLog : public TInterfacedObject, public ISystemLog {
public:
  void SystemLog(TLogCategory iCategory, const QString& iText) override {
    std::lock_guard lock(fMutex);
    fLines.append(TEnum<TLogCategory>::ToKey(iCategory) + QLatin1Char(':') + iText);
  }
  QStringList Lines() {
    std::lock_guard lock(fMutex);
    return fLines;
  }

private:
  std::mutex fMutex;
  QStringList fLines;
};

// A running instance in a temporary root folder on the test clock, finalised after the test with
// every queue idle.
class TInstanceTest : public TTempFolderTest {
protected:
  void TearDown() override {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    if (fInstance) {
      fInstance->Finalize();
      fInstance = {};
    }
    TTempFolderTest::TearDown();
  }

  Ref<TInstanceData> CreateInstance(std::vector<const TInstanceObjectClass*> iModules = {}) {
    TInstanceArguments arguments;
    arguments.RootFolder = TempPath();
    arguments.ModuleClasses = std::move(iModules);
    arguments.Log = fLog;
    fInstance = TInstanceData::Create(arguments);
    return fInstance;
  }

  // Declaration order matters: the instance's delay thread waits on the clock.
  TTestClock fClock;
  TClockScope fClockScope{fClock};
  const Ref<TRecordingSystemLog> fLog = MakeRef<TRecordingSystemLog>();
  Ref<TInstanceData> fInstance;
};
