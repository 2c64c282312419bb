#pragma once

#include "support/TestFolders.h"

#include "Classes/Base/TClock.h"
#include "Classes/Instance/TInstanceData.h"
#include "Classes/Logging/LoggerMessages.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <QStringList>

#include <memory>
#include <vector>

// Running instances in a temporary root folder on the test clock, kept and finalised after the
// test with every queue idle.
class TInstanceTest : public TTempFolderTest {
protected:
  void TearDown() override {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    // Queues go before the dispatchers of their instances.
    fLog.reset();
    fEarlierLogs.clear();
    for (const Ref<TInstanceData>& instance : fInstances) instance->Finalize();
    fInstances.clear();
    fInstance = {};
    TTempFolderTest::TearDown();
  }

  Ref<TInstanceData> CreateInstance(std::vector<const TInstanceObjectClass*> iModules = {},
                                    TInstanceConfigParts iConfigParts = {}) {
    TInstanceArguments arguments;
    arguments.RootFolder = TempPath();
    arguments.ModuleClasses = std::move(iModules);
    arguments.ConfigParts = iConfigParts;
    fInstance = TInstanceData::Create(arguments);
    fInstances.push_back(fInstance);
    if (fLog) fEarlierLogs.push_back(std::move(fLog));
    fLog = std::make_unique<TRecordingObserver>(fInstance);
    fInstance->GetLogger()->AddObserver(fLog->Handle());
    return fInstance;
  }

  // The system log since the instance's creation, as "category key:text".
  QStringList LogLines() {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    QStringList result;
    for (const TRecordedMessage& message : fLog->Messages())
      if (message.MessageType == kLoggerSystemLogMessage)
        result.append(TEnum<TLogCategory>::ToKey(static_cast<TLogCategory>(message.Data[0].toUInt())) + ':' +
                      message.Data[1].toString());
    return result;
  }

  // Declaration order matters: the instance's delay thread waits on the clock.
  TTestClock fClock;
  TClockScope fClockScope{fClock};
  // The latest instance and the log of it.
  Ref<TInstanceData> fInstance;
  std::unique_ptr<TRecordingObserver> fLog;

private:
  std::vector<Ref<TInstanceData>> fInstances;
  std::vector<std::unique_ptr<TRecordingObserver>> fEarlierLogs;
};
