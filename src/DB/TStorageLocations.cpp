/*
 * Translates between storage paths and local names by looking up lists of storage IDs and
 * locations. On the way forward SplitStoragePath decides: a name it rejects passes through as it
 * came, any other is joined to its storage's location. On the way back Backward compares a name
 * with the locations in list order, and BackwardItem and AdjustBackward build on its result. Both
 * ways treat a location as a plain text prefix, so entries of Locations need their trailing
 * delimiter beforehand.
 */
#include "DB/TStorageLocations.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Tools/FileTools.h"

#include <QRegularExpression>

namespace {

const QString kStoragePathFormat = QStringLiteral("/storages/%1/files/%2");

// Drive letters and UNC shares: the folders of installations on Windows, joined with "\".
bool IsWindowsLocation(const QString& iLocation) {
  static const QRegularExpression windowsPath(QStringLiteral("^([A-Za-z]:\\\\|\\\\\\\\)"));
  return windowsPath.match(iLocation).hasMatch();
}

// Nothing is put between the two parts: "D:\Audio\" and "a/b.mp3" give "D:\Audio\a\b.mp3".
QString JoinLocation(const QString& iLocation, const QString& iRelative) {
  if (IsWindowsLocation(iLocation)) return iLocation + QString(iRelative).replace(u'/', u'\\');
  return iLocation + iRelative;
}

}  // namespace

QString TStorageLocations::WithTrailingDelimiter(const QString& iLocation) {
  // Empty text stays empty, since a lone "/" would turn a missing location into the root folder.
  if (iLocation.isEmpty() || iLocation.endsWith(u'/') || iLocation.endsWith(u'\\')) return iLocation;
  if (GetFilenameType(iLocation) != ftLocal) return iLocation;
  return iLocation + (IsWindowsLocation(iLocation) ? u'\\' : u'/');
}

QString TStorageLocations::LocationOf(const QString& iOverride, bool iUseDBUrls, const QString& iDatabaseID,
                                      const QString& iStorage, const QString& iDefaultLocation) {
  if (!iOverride.isEmpty()) return WithTrailingDelimiter(iOverride);
  if (iUseDBUrls) return QStringLiteral("dbserver:%1:%2:").arg(iDatabaseID, iStorage);
  return WithTrailingDelimiter(iDefaultLocation);
}

bool TStorageLocations::SplitStoragePath(const QString& iFilename, QString& oStorage, QString& oRelative) {
  // A storage ID is one folder: "/storages/3/files/files/a.mp3" is storage 3.
  static const QRegularExpression storagePath(QStringLiteral("^/storages/([^/]+)/files/(.*)$"),
                                              QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = storagePath.match(iFilename);
  if (!match.hasMatch()) return false;
  QString relative = match.captured(2);
  relative.replace(u'\\', u'/');
  // Tested after "\" has become "/", so "a\..\b" is caught too. Whole folder names are compared,
  // so "a..b" passes. The outputs are not touched before this point.
  if (relative.split(u'/').contains(QStringLiteral(".."))) return false;
  oStorage = match.captured(1);
  oRelative = relative;
  return true;
}

QString TStorageLocations::Forward(const QString& iFilename) const {
  QString storage;
  QString relative;
  if (!SplitStoragePath(iFilename, storage, relative)) return iFilename;
  return JoinLocation(Find(Locations, storage), relative);
}

void TStorageLocations::ForwardItem(IFilePlaylistItem& ioItem) const {
  QString storage;
  QString relative;
  if (!SplitStoragePath(ioItem.GetFilename(), storage, relative)) return;
  ioItem.SetFilename(JoinLocation(Find(Locations, storage), relative));
  // Backup and cache locations get their delimiter here. A storage without one gets an empty name,
  // not the bare relative path that the main file name would get.
  const auto copyName = [&](const TEntries& iEntries) {
    const QString location = Find(iEntries, storage);
    return location.isEmpty() ? QString() : JoinLocation(WithTrailingDelimiter(location), relative);
  };
  ioItem.SetBackupFilename(copyName(Backups));
  ioItem.SetCacheFilename(copyName(Caches));
}

QString TStorageLocations::Backward(const QString& iFilename, Qt::CaseSensitivity iCase) const {
  for (const auto& [storage, location] : Locations) {
    // An empty location would match the beginning of every name. The first match in list order
    // decides.
    if (location.isEmpty() || !iFilename.startsWith(location, iCase)) continue;
    // One arg call fills both places, so a "%2" in a storage ID is not taken for a place marker.
    // With "D:\Audio\" as storage 3, "D:\Audio\x\a.mp3" becomes "/storages/3/files/x/a.mp3".
    return kStoragePathFormat.arg(storage, iFilename.mid(location.size()).replace(u'\\', u'/'));
  }
  return {};
}

void TStorageLocations::BackwardItem(IFilePlaylistItem& ioItem) const {
  const QString path = Backward(ioItem.GetFilename(), Qt::CaseSensitive);
  if (path.isEmpty()) return;
  ioItem.SetFilename(path);
  ioItem.SetBackupFilename({});
  ioItem.SetCacheFilename({});
}

QString TStorageLocations::AdjustBackward(const QString& iFilename) const {
  QString path = Backward(iFilename, Qt::CaseSensitive);
  if (path.isEmpty()) path = Backward(iFilename, Qt::CaseInsensitive);
  return path.isEmpty() ? iFilename : path;
}

QString TStorageLocations::Find(const TEntries& iEntries, const QString& iStorage) {
  for (const auto& [storage, value] : iEntries)
    if (storage == iStorage) return value;
  return {};
}

// Replaces in place, so a name repeated in FromStrings keeps its first position and takes its last
// value.
void TStorageLocations::Set(TEntries& ioEntries, const QString& iStorage, const QString& iValue) {
  for (auto& [storage, value] : ioEntries)
    if (storage == iStorage) {
      value = iValue;
      return;
    }
  ioEntries.append({iStorage, iValue});
}

TStorageLocations::TEntries TStorageLocations::FromStrings(const Ref<IStrings>& iStrings) {
  TEntries result;
  if (!iStrings) return result;
  for (int i = 0; i < iStrings->GetCount(); ++i) Set(result, iStrings->GetName(i), iStrings->GetValueFromIndex(i));
  return result;
}

Ref<IStrings> TStorageLocations::ToStrings(const TEntries& iEntries) {
  const Ref<IStrings> result = MakeRef<TStringsAdapter>();
  for (const auto& [storage, value] : iEntries) result->AddValue(storage, value);
  return result;
}
