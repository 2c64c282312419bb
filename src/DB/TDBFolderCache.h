#pragma once

#include "DB/TDBSchedulerSettings.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QString>
#include <QStringList>

#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class IStrings;
struct TDBGeneratorContext;
struct TFolderCacheEntry;

// The largest date (31 Dec 9999 23:59:59.999): no end to an item's use.
inline constexpr TDateTime kNoRestrictionEnd = 2958465.99999;

// A library item as the generator's folder picks know it: the item, the artist names it counts
// for, its last use and its restrictions, and every place it has in a loaded folder's list.
struct TItemCacheEntry {
  using TFolderList = std::list<TItemCacheEntry*>;
  struct TPlace {
    TFolderCacheEntry* Folder = nullptr;
    TFolderList::iterator Position;
  };

  // The item, made from Source when first needed: most items of a large folder are never looked
  // at in a run, and making an item costs far more than keeping its answer.
  Ref<IPlaylistItem> Item;
  Ref<IPersistentObject> Source;
  // Filled on first need.
  QStringList ArtistGroups;
  // 0: never used.
  TDateTime LastUse = 0;
  // [ISO weekday - 1][hour]: hours in which the item may be used.
  THourGrid RestrictionHours;
  TDateTime RestrictionNotBefore = 0;
  // The first moment at which the item may no longer be used.
  TDateTime RestrictionNotAfter = kNoRestrictionEnd;
  // An item is listed once per folder that holds it, so a recursive load may list it twice.
  std::vector<TPlace> Places;
};

// A loaded folder (with or without its subfolders): its items, oldest last use first, its opener
// and closer and the separation settings of picks from it.
struct TFolderCacheEntry {
  QString ID;
  TItemCacheEntry::TFolderList Items;
  Ref<IPlaylistItem> Opener;
  Ref<IPlaylistItem> Closer;
  TDBSchedulerSettings SchedulerSettings;
};

// The folders the generator has loaded and the random pick from one of them. A folder is loaded
// once per recursive flag ("/items" with "folder" and "time", then its configuration) and its list
// kept in order of last use, so that a pick looks at the items used longest ago first and stops
// as soon as no later item can do better. Lives as long as its generator; used by one thread.
class TDBFolderCache {
public:
  explicit TDBFolderCache(TDBGeneratorContext& iContext) : fContext(iContext) {}
  TDBFolderCache(const TDBFolderCache&) = delete;
  TDBFolderCache& operator=(const TDBFolderCache&) = delete;

  // The folder ID a stored template names: "Unsorted" in any case is the pseudo folder "unsorted".
  static QString NormalizeFolderID(const QString& iFolder);

  TFolderCacheEntry& DoLoadFolder(const QString& iFolder, bool iRecursive);
  // Picks an item of the folder that passes the item type (pitUnknown: any), the item's hour and
  // date restrictions at iSlot (none for iSlot <= 0) and the attribute conditions (name=condition
  // lines; "!" negates, "~" asks for a part of the value), with the least penalty, the ones used
  // longest ago preferred at random. oItem is a copy; oOpener and oCloser are the folder's own.
  // False, with an error item in oItem and no opener or closer, when nothing could be picked.
  bool PickFromFolder(const QString& iFolder, bool iRecursive, TPlaylistItemType iItemType,
                      const Ref<IStrings>& iAttributes, TDateTime iSlot, Ref<IPlaylistItem>& oItem,
                      Ref<IPlaylistItem>& oOpener, Ref<IPlaylistItem>& oCloser);
  // An item of this database went on air in the hour that starts at iSlot: it moves to the end of
  // every folder list that holds it. Nothing for an item no loaded folder holds.
  void RecordUse(const QString& iDatabaseID, TDateTime iSlot);

  // Whether the attribute conditions hold for the item at iSlot.
  bool AttributesMatch(const Ref<IStrings>& iAttributes, const Ref<IPlaylistItem>& iItem, TDateTime iSlot) const;
  // The index among the candidates of a folder of iCount items that a random number picks: the
  // lowest set bit of 31 random bits up to bit min(iCount, 30), 0 when none of those is set.
  static int PickIndex(int iRandomBits, int iCount);

private:
  // The entry's item, made from its answer on first need.
  const Ref<IPlaylistItem>& ItemOf(TItemCacheEntry& ioEntry);
  void LoadFolderItems(const QString& iFolder, std::vector<TItemCacheEntry*>& ioItems);
  TItemCacheEntry* EntryOfObject(const Ref<IPersistentObject>& iObject);
  void LogFolderItems(TFolderCacheEntry& iFolder);

  TDBGeneratorContext& fContext;
  std::unordered_map<QString, std::unique_ptr<TItemCacheEntry>> fItemCache;
  // By recursive flag, then folder ID.
  std::map<QString, std::unique_ptr<TFolderCacheEntry>> fFolderCache[2];
};
