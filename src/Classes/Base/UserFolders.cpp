/*
 * Resolves folders in two steps: a shell folder number is looked up in a fixed table that gives a
 * TUserFolder, and that value selects the Qt standard location whose path is returned. Callers
 * that already hold a TUserFolder enter at the second step. An unknown number or a location
 * without a path ends as empty text, so callers have to test for it before they append a file
 * name.
 */
#include "Classes/Base/UserFolders.h"

#include <QDir>
#include <QStandardPaths>

#include <utility>

namespace {

// Shell folder numbers and the folders that stand in for them.
constexpr std::pair<int, TUserFolder> kShellFolderNumbers[] = {
    {0x0000, ufDesktop},       {0x0005, ufDocuments},    {0x000D, ufMusic},   {0x000E, ufVideos},
    {0x0010, ufDesktop},       {0x0015, ufTemplates},    {0x001A, ufAppData}, {0x001C, ufCache},
    {0x0023, ufCommonAppData}, {0x0027, ufPictures},     {0x0028, ufHome},    {0x002E, ufCommonAppData},
    {0x0035, ufCommonAppData}, {0x0036, ufCommonAppData}};

// Gives the path in Qt's cleaned form, without doubled or trailing separators.
QString StandardFolder(QStandardPaths::StandardLocation iLocation) {
  const QString path = QStandardPaths::writableLocation(iLocation);
  return path.isEmpty() ? path : QDir::cleanPath(path);
}

}  // namespace

QString GetUserFolder(TUserFolder iFolder) {
  switch (iFolder) {
    case ufHome:
      return QDir::cleanPath(QDir::homePath());
    case ufDesktop:
      return StandardFolder(QStandardPaths::DesktopLocation);
    case ufDocuments:
      return StandardFolder(QStandardPaths::DocumentsLocation);
    case ufMusic:
      return StandardFolder(QStandardPaths::MusicLocation);
    case ufPictures:
      return StandardFolder(QStandardPaths::PicturesLocation);
    case ufVideos:
      return StandardFolder(QStandardPaths::MoviesLocation);
    case ufDownloads:
      return StandardFolder(QStandardPaths::DownloadLocation);
    case ufTemplates:
      return StandardFolder(QStandardPaths::TemplatesLocation);
    case ufAppData:
      return StandardFolder(QStandardPaths::GenericDataLocation);
    case ufConfig:
      return StandardFolder(QStandardPaths::GenericConfigLocation);
    case ufCache:
      return StandardFolder(QStandardPaths::GenericCacheLocation);
    case ufCommonAppData:
      return QStringLiteral("/var/lib");
  }
  // Reached only by a value outside the enumeration, such as a cast integer.
  return {};
}

QString GetSpecialFolder(int iFolderNumber) {
  // Several numbers may share one folder: 0x0000 and 0x0010 both give the desktop. ufDownloads and
  // ufConfig have no number here.
  for (const auto& [number, folder] : kShellFolderNumbers)
    if (number == iFolderNumber) return GetUserFolder(folder);
  return {};
}

QString GetCommonAppDataFolder() {
  return GetSpecialFolder(0x0023);
}
