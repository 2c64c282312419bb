/*
 * Answers path, alias and redirection lookups from one INI file and keeps the instance shared by
 * the process. The free functions at the end go through LocalSettings(), which loads the file on
 * first use under a mutex. It hands out a shared pointer, so a caller keeps its object alive even
 * when SetLocalSettings replaces it meanwhile.
 */
#include "Classes/Config/TLocalSettings.h"

#include "Classes/Base/FileSystem.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Tools/FileTools.h"

#include <mutex>

namespace {

std::mutex gLocalSettingsMutex;
std::shared_ptr<const TLocalSettings> gLocalSettings;

// Settings values may be quoted as in any INI file read by the system's profile routines.
QString UnquotedLocalValue(const QString& iValue) {
  // The length test keeps a lone quote from counting as both the opening and the closing one. Only
  // one pair is removed.
  if (iValue.size() >= 2 && iValue.startsWith(u'"') && iValue.endsWith(u'"'))
    return iValue.mid(1, iValue.size() - 2);
  return iValue;
}

}  // namespace

TLocalSettings::TLocalSettings(const QString& iFileName, const QString& iComputerName,
                               const TProgramVersion& iVersion)
    : fIni(ResolveFileNameIgnoringCase(iFileName)), fComputerName(iComputerName), fVersion(iVersion) {}

QString TLocalSettings::ReadValue(const QString& iSection, const QString& iKey) const {
  bool found = false;
  // The found flag is dropped, so an empty value counts as missing and lets the callers fall back.
  return UnquotedLocalValue(fIni.ReadRaw(iSection, iKey, found));
}

QString TLocalSettings::ReadLocalSetting(const QString& iKey) const {
  QString value = ReadValue(QStringLiteral("Trevalon"), iKey);
  // Without a computer name this step is skipped; it would otherwise match a section headed "[]".
  if (value.isEmpty() && !fComputerName.isEmpty()) value = ReadValue(fComputerName, iKey);
  if (value.isEmpty()) value = ReadValue(QStringLiteral("All"), iKey);
  // For version 3.2, "$RELEASE" becomes "3.2" and "$MAJORRELEASE" becomes "3". The host name goes
  // in last, so its text is not searched for the other two.
  value.replace(QLatin1String("$RELEASE"), QStringLiteral("%1.%2").arg(fVersion.Major).arg(fVersion.Minor));
  value.replace(QLatin1String("$MAJORRELEASE"), QString::number(fVersion.Major));
  value.replace(QLatin1String("$HOSTNAME"), fComputerName);
  return IncludeTrailingPathDelimiterIfNotEmpty(ToNativePath(value));
}

QString TLocalSettings::GetConfigAlias(const QString& iCategory) const {
  const QString alias = ReadValue(QStringLiteral("ConfigAlias"), iCategory);
  return alias.isEmpty() ? iCategory : alias;
}

QString TLocalSettings::GetConfigRedirect(const QString& iCategory) const {
  return ToNativePath(ReadValue(QStringLiteral("ConfigRedirect"), iCategory));
}

std::shared_ptr<const TLocalSettings> LocalSettings() {
  std::lock_guard lock(gLocalSettingsMutex);
  // Testing and loading under one lock keeps two first callers from both loading. If loading
  // raises, the pointer stays null and the next call tries again.
  if (!gLocalSettings)
    gLocalSettings = std::make_shared<const TLocalSettings>(
        GetProgramDirectory() + QLatin1String(TLocalSettings::kFileName), GetLocalComputerName(),
        GetProgramVersion());
  return gLocalSettings;
}

void SetLocalSettings(std::shared_ptr<const TLocalSettings> iSettings) {
  std::lock_guard lock(gLocalSettingsMutex);
  gLocalSettings = std::move(iSettings);
}

QString ReadLocalSetting(const QString& iKey) {
  return LocalSettings()->ReadLocalSetting(iKey);
}

QString GetConfigAlias(const QString& iCategory) {
  return LocalSettings()->GetConfigAlias(iCategory);
}

QString GetConfigRedirect(const QString& iCategory) {
  return LocalSettings()->GetConfigRedirect(iCategory);
}
