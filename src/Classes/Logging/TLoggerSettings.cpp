/*
 * Builds the logger's settings as a plain value in one pass over the configuration, so that the
 * logger can keep them const and read them without a lock.
 */
#include "Classes/Logging/TLoggerSettings.h"

#include "Classes/Config/IConfiguration.h"

#include <algorithm>

TLoggerSettings TLoggerSettings::Read(const Ref<IConfiguration>& iConfig) {
  TLoggerSettings settings;
  // Returns the member defaults: an empty file name, all categories and a limit of 10000.
  if (!iConfig) return settings;
  const QString category = QStringLiteral("Trevalon");
  const QString fileSection = QStringLiteral("SystemLogFile");
  settings.LogFile = iConfig->ReadString(category, fileSection, QStringLiteral("Filename"), {});
  settings.LogFileCategories =
      TLogCategories::FromConfig(*iConfig, category, fileSection, TLogCategories::AllValues());
  // A negative limit would make trimming the in-memory log delete from an empty list forever.
  settings.LogEntryLimit = std::max(0, iConfig->ReadInteger(category, QStringLiteral("SystemLog"),
                                                            QStringLiteral("Limit"), kDefaultEntryLimit));
  return settings;
}
