#pragma once

#include "Classes/Base/ProgramVersion.h"
#include "Classes/Config/TMemIniFile.h"

#include <QString>

#include <memory>

// "LocalSettings.ini" beside the program file: what must be known before the root folder and its
// configuration files are (root folder, language folder, which file stands behind a configuration
// category). One file per installation, shared by every computer running the program from that
// folder; the program only reads it. Immutable after loading, so any thread may read it.
class TLocalSettings {
public:
  static constexpr const char* kFileName = "LocalSettings.ini";

  // Empty settings: every read gives its default.
  TLocalSettings() = default;
  // A missing file behaves like an empty one.
  TLocalSettings(const QString& iFileName, const QString& iComputerName, const TProgramVersion& iVersion);

  // The path setting from section "Trevalon", else the computer's own section, else "All";
  // "$RELEASE", "$MAJORRELEASE" and "$HOSTNAME" replaced, "\" turned into "/" and a trailing "/"
  // added unless the result is empty.
  QString ReadLocalSetting(const QString& iKey) const;
  // The file name (without ".ini") of a configuration category: section "ConfigAlias", else the
  // category itself.
  QString GetConfigAlias(const QString& iCategory) const;
  // The full path of a category's file from section "ConfigRedirect", or empty text.
  QString GetConfigRedirect(const QString& iCategory) const;

private:
  QString ReadValue(const QString& iSection, const QString& iKey) const;

  TMemIniFile fIni;
  QString fComputerName;
  TProgramVersion fVersion;
};

// The process's local settings, read from the program's folder on first use (or those installed).
std::shared_ptr<const TLocalSettings> LocalSettings();
// Replaces the process's local settings (start-up with another file, tests); null restores the
// program folder's file at the next use.
void SetLocalSettings(std::shared_ptr<const TLocalSettings> iSettings);

QString ReadLocalSetting(const QString& iKey);
QString GetConfigAlias(const QString& iCategory);
QString GetConfigRedirect(const QString& iCategory);
