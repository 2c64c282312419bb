#pragma once

#include <QString>

// The version of the running program, fixed when it was built.
struct TProgramVersion {
  int Major = 0;
  int Minor = 0;
  int Release = 0;
  int Build = 0;
};

TProgramVersion GetProgramVersion();
// "major.minor"; with iWithRelease ".release", and with both " Build n" (7.1.2 Build 1234).
// iWithBuild alone has no effect.
QString FormatProgramVersion(bool iWithRelease, bool iWithBuild);
QString FormatProgramVersion(const TProgramVersion& iVersion, bool iWithRelease, bool iWithBuild);
// The text translated through the language catalogue; empty text stays empty (an empty msgid
// would give the catalogue header).
QString TranslateText(const QString& iText);
