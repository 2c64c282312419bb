/*
 * Handles file names as plain text, treating both "/" and "\" as separators on any platform.
 */
#include "Playlist/PlaylistFileNames.h"

#include "Classes/Tools/FileTools.h"

#include <QDir>

namespace {

bool IsAbsoluteForeignPath(const QString& iName) {
  if (iName.startsWith(u'/') || iName.startsWith(u'\\')) return true;
  // A Windows drive letter.
  return iName.size() >= 2 && iName[1] == u':' && iName[0].isLetter();
}

}  // namespace

QString ExtractBareFileName(const QString& iPath) {
  // Without a separator both searches give -1, so mid(0) returns the whole name; "a/b\c.mp3" gives
  // "c.mp3".
  return iPath.mid(std::max(iPath.lastIndexOf(u'/'), iPath.lastIndexOf(u'\\')) + 1);
}

QString ResolvePlaylistRelativeName(const QString& iFolder, const QString& iName) {
  if (GetFilenameType(iName) != ftLocal || IsAbsoluteForeignPath(iName)) return iName;
  return QDir::cleanPath(IncludeTrailingPathDelimiterIfNotEmpty(iFolder) + ToNativePath(iName));
}
