#include "Classes/Instance/LocalStartup.h"

#include "Classes/Base/OSUtils.h"
#include "Classes/Base/ProgramVersion.h"
#include "Classes/Config/TLocalSettings.h"
#include "Classes/Config/TMemIniFile.h"

TLocalStartup TLocalStartup::Read(const QString& iLocalSettingsFile) {
  const TLocalSettings settings(iLocalSettingsFile, GetLocalComputerName(), GetProgramVersion());
  const TMemIniFile file(iLocalSettingsFile);
  TLocalStartup result;
  bool found = false;
  result.Mode = file.ReadRaw(QStringLiteral("Run"), QStringLiteral("Mode"), found);
  result.Language = file.ReadRaw(QStringLiteral("Run"), QStringLiteral("Locale"), result.HasLanguage);
  result.RootFolder = settings.ReadLocalSetting(QStringLiteral("RootFolder"));
  result.LanguageFolder = settings.ReadLocalSetting(QStringLiteral("Locale"));
  return result;
}

QString TLocalStartup::LanguageFor(const QString& iRootFolder) const {
  if (HasLanguage) return Language;
  bool found = false;
  return TMemIniFile(iRootFolder + QStringLiteral("config/GUI.ini"))
      .ReadRaw(QStringLiteral("General"), QStringLiteral("Locale"), found);
}
