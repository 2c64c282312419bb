#pragma once

#include "Classes/Base/Ref.h"

#include <QList>
#include <QString>

#include <utility>

class IFilePlaylistItem;
class IStrings;

// Where a computer reaches the storages of a library database, and the translation between the
// database's storage paths ("/storages/<id>/files/<relative path>", "/" between folders) and local
// file names. A location is a local folder, a network path, a URL prefix or a "dbserver:" prefix.
// A location written for Windows ("D:\Audio\", "\\server\share") joins with "\", every other with
// "/"; a stored "\" in a relative path reads as a folder delimiter. A relative path with a ".."
// folder names no file of the storage and stays a storage path (reported missing, never read from
// outside the storage). A plain value: its owner guards it.
class TStorageLocations {
public:
  using TEntries = QList<std::pair<QString, QString>>;

  // The storage's location as the after-connect step sets it: the override with a trailing
  // delimiter, else the database server's URL prefix, else the default location with a trailing
  // delimiter.
  static QString LocationOf(const QString& iOverride, bool iUseDBUrls, const QString& iDatabaseID,
                            const QString& iStorage, const QString& iDefaultLocation);
  // A delimiter added to a local or network path that lacks one; URLs, "ram:" and "dbserver:"
  // names stay as they are.
  static QString WithTrailingDelimiter(const QString& iLocation);
  // Splits a storage path; false for other names and for relative paths that leave the storage.
  static bool SplitStoragePath(const QString& iFilename, QString& oStorage, QString& oRelative);

  // Storage ID to location, in the order the database listed the storages.
  TEntries Locations;
  TEntries Backups;
  TEntries Caches;

  // A storage path to a local file name; other names unchanged; a storage without location gives
  // the relative path alone.
  QString Forward(const QString& iFilename) const;
  // The item's three names from its storage path; an item with another name stays as it is.
  void ForwardItem(IFilePlaylistItem& ioItem) const;
  // The storage path of a local name under a location (letter case counts), with empty backup and
  // cache names; a name outside every location stays as it is.
  void BackwardItem(IFilePlaylistItem& ioItem) const;
  // The storage path of a local name for lookups: the location matched with letter case first, then
  // without; the rest keeps its case. A name outside every location comes back unchanged.
  QString AdjustBackward(const QString& iFilename) const;

  static QString Find(const TEntries& iEntries, const QString& iStorage);
  static void Set(TEntries& ioEntries, const QString& iStorage, const QString& iValue);
  static TEntries FromStrings(const Ref<IStrings>& iStrings);
  static Ref<IStrings> ToStrings(const TEntries& iEntries);

private:
  // The storage path of a name beginning with a location, or empty text.
  QString Backward(const QString& iFilename, Qt::CaseSensitivity iCase) const;
};
