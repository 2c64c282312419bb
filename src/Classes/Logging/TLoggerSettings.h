#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QString>

class IConfiguration;

// What the logger reads from the configuration when it is made; changes apply after a restart.
struct TLoggerSettings {
  static constexpr int kDefaultEntryLimit = 10000;

  // The system log file's name template; empty writes no file.
  QString LogFile;
  // The categories written to the file.
  TLogCategories LogFileCategories = TLogCategories::AllValues();
  // The most entries kept in memory; never negative.
  int LogEntryLimit = kDefaultEntryLimit;

  // From category "Trevalon", sections "SystemLogFile" ("Filename" and one on/off key per category)
  // and "SystemLog" ("Limit"). A negative limit is read as 0. Without a configuration: the defaults.
  static TLoggerSettings Read(const Ref<IConfiguration>& iConfig);
};
