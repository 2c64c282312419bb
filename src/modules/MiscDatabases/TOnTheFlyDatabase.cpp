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
  StopDatabase();
}

QString TOnTheFlyDatabase::GetUniqueID() {
  return QStringLiteral("OnTheFly: ") + ReadLocked(fDirectory);
}

QString TOnTheFlyDatabase::GetDefaultCaption() {
  return ReadLocked(fDirectory) + QStringLiteral(" (on the fly)");
}

TDatabaseCapabilities TOnTheFlyDatabase::GetCapabilities() {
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
  TUpdateGuard guard(*this);
  if (QFileInfo::exists(cache)) {
    LoadPlaylistFromFile(Instance(), fPlaylist, cache);
    if (autoRescan) Rescan();
  } else {
    Rescan();
  }
  SavePlaylistToFile(Instance(), fPlaylist, cache);
}

void TOnTheFlyDatabase::DoSavePlaylistItem(const Ref<IPlaylistItem>& iItem) {
  TPlaylistDatabase::DoSavePlaylistItem(iItem);
  if (fCached) SavePlaylistToFile(Instance(), fPlaylist, CacheFilename());
}

void TOnTheFlyDatabase::Rescan() {
  TUpdateGuard guard(*this);
  // File names are compared exactly: two files whose names differ only in letter case are two
  // files on this system.
  QHash<QString, Ref<IPlaylistItem>> known;
  for (int i = 0, count = fPlaylist->GetCount(); i < count; ++i) {
    const Ref<IPlaylistItem> item = fPlaylist->GetItem(i);
    if (const auto file = Supports<IFilePlaylistItem>(item)) known.insert(file->GetFilename(), item);
  }
  ScanFolder(QDir::cleanPath(fDirectory), known);
  for (const Ref<IPlaylistItem>& gone : std::as_const(known)) fPlaylist->Remove(gone);
}

void TOnTheFlyDatabase::ScanFolder(const QString& iFolder, QHash<QString, Ref<IPlaylistItem>>& ioKnown) {
  QFileInfoList entries =
      QDir(iFolder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  // Names that differ only in letter case keep one order on every file system.
  std::sort(entries.begin(), entries.end(), [](const QFileInfo& iLeft, const QFileInfo& iRight) {
    const int order = QString::compare(iLeft.fileName(), iRight.fileName(), Qt::CaseInsensitive);
    return order != 0 ? order < 0 : iLeft.fileName() < iRight.fileName();
  });
  const Ref<IFactory> factory = Instance()->GetFactory();
  for (const QFileInfo& entry : entries) {
    const QString path = entry.filePath();
    if (entry.isDir()) {
      // A link back up the tree would never end the scan.
      if (!entry.isSymLink()) ScanFolder(path, ioKnown);
      continue;
    }
    if (!factory->IsAudioFile(path)) continue;
    if (ioKnown.remove(path) > 0) continue;
    SystemLog(lcStatus, FormatText(Translate("Adding to database: %s"), {entry.fileName()}));
    try {
      fPlaylist->Add(CreatePlaylistItemFromFile(Instance(), path, TFileImportTasks::AllValues()));
    } catch (const Exception&) {
      // A file that makes no item is left out; the next scan tries again.
    }
  }
}
