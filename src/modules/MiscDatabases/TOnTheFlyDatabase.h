#pragma once

#include "modules/MiscDatabases/IOnTheFlyDatabase.h"
#include "modules/MiscDatabases/TPlaylistDatabase.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <vector>

// A folder and its subfolders as a library ("OnTheFly", "On The Fly"): connecting scans the folder
// ("Directory") for audio files. With "Cached" the list is kept in "OnTheFlyCache.trp" in the
// folder, so the next start loads it and scans again only with "AutoRescan"; items saved back then
// update the cache, and the database offers saving (dcUpdateItem).
class TOnTheFlyDatabase : public TPlaylistDatabase, public virtual IOnTheFlyDatabase {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TOnTheFlyDatabase(const Ref<IInstanceData>& iInstance);
  ~TOnTheFlyDatabase() override;

  QString GetUniqueID() override;
  TDatabaseCapabilities GetCapabilities() override;
  // Brings the list up to date with the folder: new audio files are added ("Adding to database:
  // %s" in the log), items whose file is gone are removed, the others keep what they hold. Scans
  // never overlap; the folder is read without the database's lock, and the changes are made under
  // it at once.
  void Rescan();
  // The cache file of the folder.
  QString CacheFilename();

protected:
  QString GetDefaultCaption() override;
  void DoConnect() override;
  void DoSavePlaylistItem(const Ref<IPlaylistItem>& iItem) override;

private:
  // Depth first, entries sorted by name ignoring letter case; found files leave ioKnown, items of
  // new ones go into ioAdded.
  void ScanFolder(const QString& iFolder, QHash<QString, Ref<IPlaylistItem>>& ioKnown,
                  std::vector<Ref<IPlaylistItem>>& ioAdded);

  QString fDirectory;
  bool fCached = false;
  bool fAutoRescan = false;
  std::mutex fRescanMutex;
};
