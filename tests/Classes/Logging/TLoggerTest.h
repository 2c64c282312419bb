#pragma once

#include "TTestLogInterface.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Logging/TLogger.h"
#include "support/TObjectModelTest.h"

#include <QStringList>

// A logger without a running instance, with its configuration in the test's folder and the clock
// at 2024-03-01 12:00. Errors that the layers below report reach its system log.
class TLoggerTest : public TObjectModelFolderTest {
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

  Ref<IConfiguration> fConfig;
  Ref<ILogger> fLogger;
};
