/*
 * Checks the translation between storage paths such as "/storages/3/files/Music/a.mp3" and the
 * file names a computer uses for them. Forward and ForwardItem go from storage path to local name,
 * BackwardItem and AdjustBackward go back, and LocationOf works out the folder of a storage. The
 * tests share two storages, one with "/" and one with "\" as folder delimiter, so both ways of
 * writing a path are covered on whatever system they run.
 */
#include "TDBTest.h"

#include "DB/TStorageLocations.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <gtest/gtest.h>

class StorageLocations : public TDBItemTest {
protected:
  // Storage 3 on this computer, storage 4 where an installation on Windows keeps it.
  static TStorageLocations Locations() {
    TStorageLocations locations;
    // The style of the location decides how the rest of the path is written: "Music/a.mp3" becomes
    // "Music\a.mp3" behind the second one.
    locations.Locations = {{"3", "/srv/audio/"}, {"4", "D:\\Audio\\"}};
    return locations;
  }
  Ref<IFilePlaylistItem> FileItem(const QString& iFilename) {
    const Ref<IFilePlaylistItem> item = CreateFilePlaylistItem(Instance(), iFilename, {});
    item->SetFilename(iFilename);
    // The old names are markers: after a translation they show whether it replaced, emptied or
    // kept the backup and cache names.
    item->SetBackupFilename("old backup");
    item->SetCacheFilename("old cache");
    return item;
  }
};

TEST_F(StorageLocations, StoragePathsBecomeLocalNames) {
  struct TCase {
    QString StoragePath;
    QString Local;
  };
  // In the first case the ID 3 selects "/srv/audio/" and "Music/a.mp3" is put behind it. The paths
  // with ".." that climb out of the storage have to come back unchanged, whether written with "/"
  // or "\", and so does a path that is not a storage path.
  const TCase cases[] = {
      {"/storages/3/files/Music/a.mp3", "/srv/audio/Music/a.mp3"},
      {"/storages/4/files/Music/a.mp3", "D:\\Audio\\Music\\a.mp3"},
      // A storage this computer does not know: the bare relative path.
      {"/storages/9/files/Music/a.mp3", "Music/a.mp3"},
      // The storage ID is one folder, whatever the relative path holds.
      {"/storages/3/files/files/a.mp3", "/srv/audio/files/a.mp3"},
      // A stored "\" is a folder delimiter.
      {"/storages/3/files/Music\\a.mp3", "/srv/audio/Music/a.mp3"},
      // A path that leaves the storage names no file of it.
      {"/storages/3/files/../../etc/passwd", "/storages/3/files/../../etc/passwd"},
      {"/storages/3/files/Music\\..\\..\\secret", "/storages/3/files/Music\\..\\..\\secret"},
      {"/home/anna/a.mp3", "/home/anna/a.mp3"},
  };
  const TStorageLocations locations = Locations();
  for (const TCase& test : cases) EXPECT_EQ(locations.Forward(test.StoragePath), test.Local) << test.StoragePath.toStdString();
}

TEST_F(StorageLocations, LocalNamesBecomeStoragePaths) {
  // ForItems is what BackwardItem must leave in an item, ForLookups what AdjustBackward must
  // return for the same name. They differ only where the letter case differs from the location's.
  struct TCase {
    QString Local;
    QString ForItems;
    QString ForLookups;
  };
  const TCase cases[] = {
      {"/srv/audio/Music/a.mp3", "/storages/3/files/Music/a.mp3", "/storages/3/files/Music/a.mp3"},
      {"D:\\Audio\\Music\\a.mp3", "/storages/4/files/Music/a.mp3", "/storages/4/files/Music/a.mp3"},
      // Letter case: items keep their local name, lookups find the storage and keep the rest's case.
      {"d:\\audio\\X.mp3", "d:\\audio\\X.mp3", "/storages/4/files/X.mp3"},
      {"/SRV/Audio/Music/A.mp3", "/SRV/Audio/Music/A.mp3", "/storages/3/files/Music/A.mp3"},
      {"/home/anna/a.mp3", "/home/anna/a.mp3", "/home/anna/a.mp3"},
  };
  const TStorageLocations locations = Locations();
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Local.toStdString());
    const Ref<IFilePlaylistItem> item = FileItem(test.Local);
    locations.BackwardItem(*item);
    EXPECT_EQ(item->GetFilename(), test.ForItems);
    // The backup name is emptied only if the file name turned into a storage path. An item that
    // keeps its local name keeps "old backup" too.
    EXPECT_EQ(item->GetBackupFilename(), test.ForItems == test.Local ? "old backup" : "");
    EXPECT_EQ(locations.AdjustBackward(test.Local), test.ForLookups);
  }
}

TEST_F(StorageLocations, BackupAndCacheNamesFollowTheirLocations) {
  // Backups and Caches map storage IDs to locations, as Locations does; Backup and Cache are the
  // names expected in the item.
  struct TCase {
    const char* Name;
    TStorageLocations::TEntries Backups;
    TStorageLocations::TEntries Caches;
    QString Backup;
    QString Cache;
  };
  // The item lies in storage 4, so entries for storage 3 give no names. A folder without a final
  // delimiter gets the one of its own style: "E:\Backup" gives "E:\Backup\Music\a.mp3". A URL is
  // used as a bare prefix, so one ending in "audio-" continues with "Music/a.mp3" directly.
  const TCase cases[] = {
      {"none", {}, {}, "", ""},
      {"Windows backup without delimiter", {{"4", "E:\\Backup"}}, {}, "E:\\Backup\\Music\\a.mp3", ""},
      {"local backup", {{"4", "/mnt/backup"}}, {}, "/mnt/backup/Music/a.mp3", ""},
      {"URL cache", {}, {{"4", "http://cache.example/audio-"}}, "", "http://cache.example/audio-Music/a.mp3"},
      {"another storage's", {{"3", "/mnt/backup"}}, {{"3", "/mnt/cache"}}, "", ""},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    TStorageLocations locations = Locations();
    locations.Backups = test.Backups;
    locations.Caches = test.Caches;
    const Ref<IFilePlaylistItem> item = FileItem("/storages/4/files/Music/a.mp3");
    locations.ForwardItem(*item);
    EXPECT_EQ(item->GetFilename(), "D:\\Audio\\Music\\a.mp3");
    // Where no backup location applies, the expected name is empty: the marker from FileItem must
    // not survive, or it would pass for a backup of this file.
    EXPECT_EQ(item->GetBackupFilename(), test.Backup);
    EXPECT_EQ(item->GetCacheFilename(), test.Cache);
    // The way back must restore the storage path and empty the backup name, whatever ForwardItem
    // had put there.
    locations.BackwardItem(*item);
    EXPECT_EQ(item->GetFilename(), "/storages/4/files/Music/a.mp3");
    EXPECT_EQ(item->GetBackupFilename(), "");
  }
}

// A first argument that is given wins over the last one; if it is empty, the last one is used. A
// missing final delimiter is added in the style of the path, "/" or "\", but not to a URL. With
// true as the second argument the result is built from the two IDs instead: "radio" and "3" give
// "dbserver:radio:3:".
TEST_F(StorageLocations, TheLocationOfAStorage) {
  EXPECT_EQ(TStorageLocations::LocationOf("/mnt/audio", false, "radio", "3", "D:\\Audio\\"), "/mnt/audio/");
  EXPECT_EQ(TStorageLocations::LocationOf("", false, "radio", "3", "/srv/audio"), "/srv/audio/");
  EXPECT_EQ(TStorageLocations::LocationOf("", false, "radio", "3", "D:\\Audio"), "D:\\Audio\\");
  EXPECT_EQ(TStorageLocations::LocationOf("", true, "radio", "3", "/srv/audio"), "dbserver:radio:3:");
  EXPECT_EQ(TStorageLocations::LocationOf("", false, "radio", "3", "http://files.example/a"), "http://files.example/a");
}
