#pragma once

#include "TTestLogInterface.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Logging/TLogger.h"
#include "Classes/Objects/TMessageDispatcher.h"
#include "Classes/Objects/TStandaloneDispatcherScope.h"
#include "Classes/Config/ConfigErrorReport.h"
#include "support/TestFolders.h"

#include <QStringList>

// A logger without a running instance, on a dispatcher of its own and the test clock, with its
// configuration in the test's folder. Configuration errors the list reports are collected.
class TLoggerTest : public TTempFolderTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the category files ("Trevalon.ini", "logging.ini") and makes the logger.
  void CreateLogger(const QByteArray& iTrevalonIni, const QByteArray& iLoggingIni = {},
                    TLogDeviceTest iDeviceTest = {});
  // A recording log interface added to the logger's list.
  Ref<TTestLogInterface> AddInterface(const QString& iName);
  // Waits until the logger has handled everything sent so far.
  static void Idle();

  QStringList EntryTexts();
  static QStringList FileLines(const QString& iFileName);

  TTestClock fClock{EncodeDateTime(2024, 3, 1, 12, 0, 0)};
  TClockScope fClockScope{fClock};
  TMessageDispatcher fDispatcher;
  TStandaloneDispatcherScope fDispatcherScope{fDispatcher};
  const Ref<IInstanceData> fInstance;
  QStringList fConfigErrors;
  Ref<IConfiguration> fConfig;
  Ref<ILogger> fLogger;

private:
  TConfigErrorSink fPreviousSink;
};
