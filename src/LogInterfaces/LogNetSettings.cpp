/*
 * Takes the instance's network settings and adjusts the time-out and the error report for log
 * outputs.
 */
#include "LogInterfaces/LogNetSettings.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Logging/ILogger.h"

TNetSettings LogNetSettings(const Ref<IInstanceData>& iInstance) {
  TNetSettings settings = NetSettingsOf(*iInstance);
  if (settings.ReadTimeout <= 0) settings.ReadTimeout = TNetSettings::kDefaultReadTimeout;
  // Drops any report the instance's settings brought along, so without a logger there is none.
  settings.ReportError = {};
  if (const Ref<ILogger> logger = iInstance->GetLogger())
    settings.ReportError = [logger](const QString& iMessage) { logger->SystemLog(lcError, iMessage, false); };
  return settings;
}
