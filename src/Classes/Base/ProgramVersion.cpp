/*
 * Supplies the version numbers compiled in through macros, formats them as text and translates
 * texts; the shorter formatting overload fills in the program's own version.
 */
#include "Classes/Base/ProgramVersion.h"

#include "Classes/Base/Translate.h"

TProgramVersion GetProgramVersion() {
  return {TREVALON_VERSION_MAJOR, TREVALON_VERSION_MINOR, TREVALON_VERSION_RELEASE, TREVALON_VERSION_BUILD};
}

QString FormatProgramVersion(bool iWithRelease, bool iWithBuild) {
  return FormatProgramVersion(GetProgramVersion(), iWithRelease, iWithBuild);
}

// The build is nested under the release: 7, 1, 2, 1234 with iWithBuild alone gives 7.1.
QString FormatProgramVersion(const TProgramVersion& iVersion, bool iWithRelease, bool iWithBuild) {
  QString text = QStringLiteral("%1.%2").arg(iVersion.Major).arg(iVersion.Minor);
  if (iWithRelease) {
    text += QStringLiteral(".%1").arg(iVersion.Release);
    if (iWithBuild) text += QStringLiteral(" Build %1").arg(iVersion.Build);
  }
  return text;
}

QString TranslateText(const QString& iText) {
  return iText.isEmpty() ? QString() : Translate(iText.toUtf8().constData());
}
