/*
 * Keeps a playlist in step with the audio files below a folder. DoConnect() empties the list and
 * then scans the folder, or loads the cache file and scans if asked to. Rescan() notes the listed
 * files under the database's lock, walks the folder without taking it, and applies the differences
 * under it again. fRescanMutex spans all three steps and is taken before the database's lock; keep
 * that order.
 */
#include "modules/MiscDatabases/TOnTheFlyDatabase.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Serialization/PersistentFields.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <mutex>

const TInstanceObjectClass& TOnTheFlyDatabase::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TOnTheFlyDatabase, TPlaylistDatabase>(
      QStringLiteral("TOnTheFlyDatabase"),
      {ClassIDAttribute(QStringLiteral("OnTheFly")), ClassDescriptionAttribute(QStringLiteral("On The Fly")),
       PersistentFieldsAttribute(
           {PersistentString(&TOnTheFlyDatabase::fDirectory, QStringLiteral("Directory")),
            PersistentOnOff(&TOnTheFlyDatabase::fCached, QStringLiteral("Cached")),
            PersistentOnOff(&TOnTheFlyDatabase::fAutoRescan, QStringLiteral("AutoRescan"))})});
  return info;
}

TOnTheFlyDatabase::TOnTheFlyDatabase(const Ref<IInstanceData>& iInstance) : TPlaylistDatabase(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

TOnTheFlyDatabase::~TOnTheFlyDatabase() {
  // Called here and not left to a base destructor, because by then this class's overrides and
  // fields, such as DoConnect() and fRescanMutex, would be gone.
  StopDatabase();
}

QString TOnTheFlyDatabase::GetUniqueID() {
  return QStringLiteral("OnTheFly: ") + ReadLocked(fDirectory);
}

QString TOnTheFlyDatabase::GetDefaultCaption() {
  return ReadLocked(fDirectory) + QStringLiteral(" (on the fly)");
}

TDatabaseCapabilities TOnTheFlyDatabase::GetCapabilities() {
  // Without the cache file a saved change would be lost at the next connect, which builds the list
  // anew from the folder, so saving is offered with the cache alone.
  return ReadLocked(fCached) ? TDatabaseCapabilities{dcUpdateItem} : TDatabaseCapabilities{};
}

QString TOnTheFlyDatabase::CacheFilename() {
  return QDir(ReadLocked(fDirectory)).filePath(QStringLiteral("OnTheFlyCache.trp"));
}

void TOnTheFlyDatabase::DoConnect() {
  QString directory;
  bool cached = false;
  bool autoRescan = false;
  {
    TUpdateGuard guard(*this);
    // The list is empty from here on, so a scan without a cache treats each audio file as new.
    fPlaylist->Clear();
    directory = fDirectory;
    cached = fCached;
    autoRescan = fAutoRescan;
  }
  if (directory.isEmpty()) throw Exception(Translate("Directory not set."));
  if (!cached) {
    Rescan();
    return;
  }
  const QString cache = CacheFilename();
  if (QFileInfo::exists(cache)) {
    // The cache is read into a separate playlist first, which keeps the file access out of the
    // guard below; just the joining happens under it.
    const Ref<IPlaylist> stored = CreateTemporaryPlaylist(Instance());
    LoadPlaylistFromFile(Instance(), stored, cache);
    {
      TUpdateGuard guard(*this);
      fPlaylist->Append(stored, false);
    }
    // The loaded items count as known here, so the scan imports new files and drops missing ones.
    // A file changed in place keeps its cached data.
    if (autoRescan) Rescan();
  } else {
    Rescan();
  }
  // The uncached path has returned above, so this runs with "Cached" on. It also creates the cache
  // file after a first scan.
  SavePlaylistToFile(Instance(), fPlaylist, cache);
}

void TOnTheFlyDatabase::DoSavePlaylistItem(const Ref<IPlaylistItem>& iItem) {
  TPlaylistDatabase::DoSavePlaylistItem(iItem);
  // The base class has updated the list by now, so the file gets the new values. The whole list is
  // written, even for one item.
  if (fCached) SavePlaylistToFile(Instance(), fPlaylist, CacheFilename());
}

void TOnTheFlyDatabase::Rescan() {
  const std::lock_guard<std::mutex> scanning(fRescanMutex);
  // File names are compared exactly: two files whose names differ only in letter case are two
  // files on this system.
  QHash<QString, Ref<IPlaylistItem>> known;
  QString directory;
  {
    TUpdateGuard guard(*this);
    directory = fDirectory;
    for (int i = 0, count = fPlaylist->GetCount(); i < count; ++i) {
      const Ref<IPlaylistItem> item = fPlaylist->GetItem(i);
      // Items that are not files stay out of the map, so a scan never removes them.
      if (const auto file = Supports<IFilePlaylistItem>(item)) known.insert(file->GetFilename(), item);
    }
  }
  // The folder is read without the database's lock, which the database list shares: a large
  // folder would hold up every database's callers.
  std::vector<Ref<IPlaylistItem>> added;
  // The scan takes the files it meets out of known, so what is left there is gone from the folder.
  // With a.mp3 and b.mp3 listed, and b.mp3 and c.mp3 in the folder, known ends with a.mp3 and
  // added holds c.mp3.
  ScanFolder(QDir::cleanPath(directory), known, added);
  TUpdateGuard guard(*this);
  for (const Ref<IPlaylistItem>& gone : std::as_const(known)) fPlaylist->Remove(gone);
  for (const Ref<IPlaylistItem>& item : added) fPlaylist->Add(item);
}

void TOnTheFlyDatabase::ScanFolder(const QString& iFolder, QHash<QString, Ref<IPlaylistItem>>& ioKnown,
                                   std::vector<Ref<IPlaylistItem>>& ioAdded) {
  QFileInfoList entries =
      QDir(iFolder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  // Names that differ only in letter case keep one order on every file system.
  std::sort(entries.begin(), entries.end(), [](const QFileInfo& iLeft, const QFileInfo& iRight) {
    // The exact comparison breaks ties: "B.mp3", "a.mp3" and "A.mp3" come out as "A.mp3", "a.mp3",
    // "B.mp3".
    const int order = QString::compare(iLeft.fileName(), iRight.fileName(), Qt::CaseInsensitive);
    return order != 0 ? order < 0 : iLeft.fileName() < iRight.fileName();
  });
  const Ref<IFactory> factory = Instance()->GetFactory();
  for (const QFileInfo& entry : entries) {
    const QString path = entry.filePath();
    // isDir() follows links, so a link to a folder lands here and is passed over, while a link to
    // an audio file is handled below like the file itself.
    if (entry.isDir()) {
      // A link back up the tree would never end the scan.
      if (!entry.isSymLink()) ScanFolder(path, ioKnown, ioAdded);
      continue;
    }
    if (!factory->IsAudioFile(path)) continue;
    // Removing the entry marks the file as still present, and its item is kept without a new
    // import. A listed file that fails the audio check above stays in ioKnown and so leaves the
    // list.
    if (ioKnown.remove(path) > 0) continue;
    SystemLog(lcStatus, FormatText(Translate("Adding to database: %s"), {entry.fileName()}));
    try {
      ioAdded.push_back(CreatePlaylistItemFromFile(Instance(), path, TFileImportTasks::AllValues()));
    } catch (const Exception&) {
      // A file that makes no item is left out; the next scan tries again.
    }
  }
}
