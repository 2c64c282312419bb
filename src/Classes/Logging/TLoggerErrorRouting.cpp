/*
 * Connects the process-wide error sinks of the configuration and message queue layers to the
 * system log. The first logger to attach installs the sinks and the last to detach clears them; in
 * between, Route picks the logger. The mutex is not recursive and stays held during SystemLog, so
 * a call from there back into this class on the same thread would deadlock.
 */
#include "Classes/Logging/TLoggerErrorRouting.h"

#include "Classes/Logging/TLogger.h"
#include "Classes/Config/ConfigErrorReport.h"
#include "Classes/Config/DebugLog.h"
#include "Classes/Objects/TMessageQueueCore.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Held while a line is handed to a logger, so that a logger detaches only between two lines.
std::mutex gLoggerRoutingMutex;
// Bare pointers in the order of attaching. With A and then B attached, B gets the lines; once B
// detaches, A gets them again.
std::vector<TLogger*> gRoutedLoggers;

}  // namespace

void TLoggerErrorRouting::Attach(TLogger& iLogger) {
  std::lock_guard lock(gLoggerRoutingMutex);
  if (gRoutedLoggers.empty()) {
    SetConfigErrorSink([](const QString& iText) { Route(iText); });
    SetConfigWarningSink([](const QString& iText) { Route(iText, lcWarning); });
    TMessageQueueCore::SetErrorSink([](const QString& iText, bool iSystemLog) {
      if (iSystemLog)
        Route(iText);
      else
        DebugLog(iText);
    });
  }
  gRoutedLoggers.push_back(&iLogger);
}

void TLoggerErrorRouting::Detach(TLogger& iLogger) {
  std::lock_guard lock(gLoggerRoutingMutex);
  std::erase(gRoutedLoggers, &iLogger);
  if (!gRoutedLoggers.empty()) return;
  SetConfigErrorSink({});
  SetConfigWarningSink({});
  TMessageQueueCore::SetErrorSink({});
}

void TLoggerErrorRouting::Route(const QString& iText, TLogCategory iCategory) {
  std::unique_lock lock(gLoggerRoutingMutex);
  if (gRoutedLoggers.empty()) {
    // Detached meanwhile: the default of the layers below.
    lock.unlock();
    DebugLog(iText);
    return;
  }
  gRoutedLoggers.back()->SystemLog(iCategory, iText, false);
}
