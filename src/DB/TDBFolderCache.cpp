/*
 * Picks library items from folders by least separation penalty and keeps what it has loaded, so
 * that later picks need no new request for the same folder. One cache owns the item entries by
 * database ID; the other owns the folders, whose lists point to those entries. An item in several
 * folders is therefore one entry, with a single last use and a list of its places. PickFromFolder
 * loads a folder on demand and walks its list from the oldest last use on. It leaves that order
 * alone: a pick counts as a use only once RecordUse is called.
 */
#include "DB/TDBFolderCache.h"

#include "DB/TDBGeneratorContext.h"
#include "DB/TDBGeneratorLog.h"
#include "DB/TDBGeneratorRandom.h"
#include "DB/TDBItemCache.h"
#include "DB/TDBSeparation.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Tools/TextTemplates.h"

#include <QDate>

#include <algorithm>

namespace {

const QString kPseudoFolderUnsorted = QStringLiteral("unsorted");

THourGrid AllHoursAllowed() {
  THourGrid result;
  for (auto& day : result) day.fill(true);
  return result;
}

// The grid cell of the hour: [ISO weekday - 1][hour].
bool HourAllowed(const THourGrid& iGrid, TDateTime iSlot) {
  const TDateTimeParts parts = DecodeDateTime(iSlot);
  return iGrid[QDate(parts.Year, parts.Month, parts.Day).dayOfWeek() - 1][parts.Hour];
}

// Without an answer the result is an empty list and not null, so callers can look up names at
// once.
Ref<IStrings> GetAsMap(const Ref<IDBConnection>& iDatabase, const QString& iPath) {
  const Ref<IStrings> result = MakeRef<TStringsAdapter>();
  if (const Ref<IPersistentStorage> answer = iDatabase->ProcessRequest(QStringLiteral("GET"), iPath, {}, {}, {}))
    result->LoadMap(answer);
  return result;
}

}  // namespace

QString TDBFolderCache::NormalizeFolderID(const QString& iFolder) {
  return iFolder.compare(kPseudoFolderUnsorted, Qt::CaseInsensitive) == 0 ? kPseudoFolderUnsorted : iFolder;
}

// Low indexes are strongly preferred: with random bits, index 0 comes up half the time, 1 a
// quarter, 2 an eighth. Bits 12 (binary 1100) give 2, but with iCount 1 only bits 0 and 1 are
// looked at and the result is 0. The result can equal iCount, so the caller has to cap it. The
// limit of 30 keeps the shift within a positive int.
int TDBFolderCache::PickIndex(int iRandomBits, int iCount) {
  for (int bit = 0; bit <= std::min(iCount, 30); ++bit)
    if (iRandomBits & (1 << bit)) return bit;
  return 0;
}

// The returned reference stays valid as long as the cache: each folder has its own allocation and
// none is removed from the map.
TFolderCacheEntry& TDBFolderCache::DoLoadFolder(const QString& iFolder, bool iRecursive) {
  auto& folders = fFolderCache[iRecursive ? 1 : 0];
  if (const auto known = folders.find(iFolder); known != folders.end()) return *known->second;

  if (fContext.Log.Enabled()) {
    fContext.Log.LogFmt(QStringLiteral("Loading folder \"%s\" (%s), recursive=%s"),
                        {fContext.FolderName(iFolder), iFolder, iRecursive ? "True" : "False"});
    fContext.Log.Log({});
  }
  // Built outside the map, so a request that throws leaves no half-loaded folder behind and the
  // next call tries again.
  auto folder = std::make_unique<TFolderCacheEntry>();
  folder->ID = iFolder;
  std::vector<TItemCacheEntry*> items;
  LoadFolderItems(iFolder, items);
  if (iRecursive) {
    const Ref<IStrings>& all = fContext.AllFolders;
    const int index = all->IndexOfName(iFolder);
    if (index >= 0) {
      const std::uint32_t depth = all->GetData(index);
      // The folder list is read as a tree in depth-first order with the depth as data, so the
      // subfolders are the run of deeper entries right after the folder. With depths 1, 2, 3, 2, 1
      // and the folder at index 0, indexes 1 to 3 are loaded. A folder that is not in the list
      // contributes only its own items.
      for (int sub = index + 1; sub < all->GetCount() && all->GetData(sub) > depth; ++sub)
        LoadFolderItems(all->GetName(sub), items);
    }
  }

  const Ref<IStrings> config =
      GetAsMap(fContext.Database, FormatText(QStringLiteral("/folders/%s/config"), {iFolder}));
  // The defaults are set first, and the folder's own values are read over them only if its
  // override is "on".
  folder->SchedulerSettings = fContext.DefaultSettings;
  if (config->GetValue(QStringLiteral("SchedulerSettingsOverride")) == u"on") folder->SchedulerSettings.LoadFromStrings(config);
  if (const QString opener = config->GetValue(QStringLiteral("Opener")); !opener.isEmpty())
    folder->Opener = fContext.ItemCache.CreatePlaylistItem(opener);
  if (const QString closer = config->GetValue(QStringLiteral("Closer")); !closer.isEmpty())
    folder->Closer = fContext.ItemCache.CreatePlaylistItem(closer);

  // Shuffled first, so that items of equal last use keep a random order through the stable sort.
  for (std::size_t k = 0; k < items.size(); ++k)
    std::swap(items[k], items[k + fContext.Random.Random(static_cast<int>(items.size() - k))]);
  // Items that were never used have last use 0 and so come first.
  std::stable_sort(items.begin(), items.end(),
                   [](const TItemCacheEntry* iA, const TItemCacheEntry* iB) { return iA->LastUse < iB->LastUse; });
  for (TItemCacheEntry* item : items) {
    // The entry remembers its node in this list for RecordUse. List iterators survive later
    // insertions, and the folder's address does not change when its unique_ptr moves into the map.
    folder->Items.push_back(item);
    item->Places.push_back({folder.get(), std::prev(folder->Items.end())});
  }
  // Kept before the log is written: the items know their places in it whatever the log does.
  TFolderCacheEntry& result = *folders.emplace(iFolder, std::move(folder)).first->second;
  LogFolderItems(result);
  return result;
}

// Appends to ioItems, so that a recursive load can gather several folders into one list. An answer
// that is missing or not an array adds nothing; a folder left without items is reported by
// PickFromFolder as empty.
void TDBFolderCache::LoadFolderItems(const QString& iFolder, std::vector<TItemCacheEntry*>& ioItems) {
  const Ref<IStrings> parameters = MakeRef<TStringsAdapter>();
  parameters->AddValue(QStringLiteral("folder"), iFolder);
  parameters->AddValue(QStringLiteral("time"), DateTimeToISO(fContext.ReferenceSlot, true));
  const Ref<IPersistentStorage> answer =
      fContext.Database->ProcessRequest(QStringLiteral("GET"), QStringLiteral("/items"), parameters, {}, {});
  if (!answer || answer->GetType() != ptArray) return;
  const Ref<IPersistentArray> objects = answer->AsArray();
  ioItems.reserve(ioItems.size() + objects->GetCount());
  for (int i = 0; i < objects->GetCount(); ++i) {
    const Ref<IPersistentStorage> object = objects->GetItem(i);
    if (object && object->GetType() == ptObject) ioItems.push_back(EntryOfObject(object->AsObject()));
  }
}

TItemCacheEntry* TDBFolderCache::EntryOfObject(const Ref<IPersistentObject>& iObject) {
  const QString id = iObject->FindString(QStringLiteral("DatabaseID"), {});
  // The reference is to the map's own slot, which is null for a new ID and is filled below.
  std::unique_ptr<TItemCacheEntry>& entry = fItemCache[id];
  // A known item keeps what it has: its last use may be later than the answer's by now.
  if (entry) return entry.get();
  entry = std::make_unique<TItemCacheEntry>();
  entry->Source = iObject;
  // An item without a last use gets 0 and is sorted with those never used.
  entry->LastUse = ISOToDateTime(iObject->FindString(QStringLiteral("LastUse"), {}), 0);
  entry->RestrictionHours = AllHoursAllowed();
  Ref<IPersistentObject> restrictions;
  if (iObject->FindObject(QStringLiteral("Restrictions"), restrictions)) {
    entry->RestrictionHours = TextToHourGrid(restrictions->FindString(QStringLiteral("Hours"), {}), true);
    entry->RestrictionNotBefore = ISOToDateTime(restrictions->FindString(QStringLiteral("NotBefore"), {}), 0);
    // A missing end becomes the largest date, so the comparison in PickFromFolder needs no special
    // case for an open end.
    entry->RestrictionNotAfter =
        ISOToDateTime(restrictions->FindString(QStringLiteral("NotAfter"), {}), kNoRestrictionEnd);
  }
  return entry.get();
}

const Ref<IPlaylistItem>& TDBFolderCache::ItemOf(TItemCacheEntry& ioEntry) {
  if (!ioEntry.Item) {
    // Source is released only after the item has been made; if making it throws, a later call can
    // try again.
    ioEntry.Item = fContext.Database->DeserializePlaylistItem(ioEntry.Source);
    ioEntry.Source = {};
  }
  return ioEntry.Item;
}

void TDBFolderCache::LogFolderItems(TFolderCacheEntry& iFolder) {
  TDBGeneratorLog& log = fContext.Log;
  // Leaving early saves more than the text: the loop below makes every item of the folder,
  // including those a pick would not reach.
  if (!log.Enabled()) return;
  log.Log(QStringLiteral("Items in this folder:"));
  log.Log({});
  for (TItemCacheEntry* entry : iFolder.Items) {
    const Ref<IPlaylistItem>& item = ItemOf(*entry);
    log.LogFmt(QStringLiteral("%-10.10s  %-40.40s  Last use: %s"),
               {item->GetDatabaseID(), item->GetTitle(), TDBGeneratorLog::FormatDate(entry->LastUse)});
  }
  log.Log({});
}

// All conditions must hold; a null or empty list lets every item pass.
bool TDBFolderCache::AttributesMatch(const Ref<IStrings>& iAttributes, const Ref<IPlaylistItem>& iItem,
                                     TDateTime iSlot) const {
  if (!iAttributes || iAttributes->GetCount() == 0) return true;
  const Ref<IStrings> actualValues = iItem->GetAttributes();
  TTemplateInputs inputs;
  inputs.Value = iSlot;
  for (int i = 0; i < iAttributes->GetCount(); ++i) {
    QString condition = ExpandTextTemplate(iAttributes->GetValueFromIndex(i), fContext.Instance, {}, inputs);
    // A missing attribute counts as empty text. It fails the condition "Rock", passes "!Rock", and
    // passes an empty condition.
    const QString actual = actualValues ? actualValues->GetValue(iAttributes->GetName(i)) : QString();
    const bool negated = condition.startsWith(u'!');
    // The "!" is taken off before "~" is looked for, so the two combine: "!~live" rejects an item
    // whose value is "live version".
    if (negated) condition.remove(0, 1);
    bool holds;
    if (condition.startsWith(u'~')) {
      const QString part = condition.mid(1);
      // Every text contains the empty text, so a lone "~" would match everything without this
      // test. As it is, "~" matches nothing and "!~" everything.
      holds = !part.isEmpty() && actual.contains(part, Qt::CaseSensitive);
    } else {
      holds = actual == condition;
    }
    if (holds == negated) return false;
  }
  return true;
}

bool TDBFolderCache::PickFromFolder(const QString& iFolder, bool iRecursive, TPlaylistItemType iItemType,
                                    const Ref<IStrings>& iAttributes, TDateTime iSlot, Ref<IPlaylistItem>& oItem,
                                    Ref<IPlaylistItem>& oOpener, Ref<IPlaylistItem>& oCloser) {
  oItem = {};
  oOpener = {};
  oCloser = {};
  TDBGeneratorLog& log = fContext.Log;
  try {
    // Normalized before the lookup, because the cache compares IDs exactly and would otherwise
    // load the pseudo folder once per spelling.
    const QString folderID = NormalizeFolderID(iFolder);
    TFolderCacheEntry& folder = DoLoadFolder(folderID, iRecursive);
    const int count = static_cast<int>(folder.Items.size());
    // Drawn before the search, because it also decides how many equally good candidates the search
    // has to collect before it may stop.
    const int pickIndex = PickIndex(fContext.Random.Random(2147483647), count);
    const QString folderName = log.Enabled() ? fContext.FolderName(folderID) : QString();
    log.LogFmt(QStringLiteral("Pick random item from folder \"%s\" (%s), item count: %d, pick idx: %d"),
               {folderName, folderID, count, pickIndex});
    if (count == 0)
      throw EMessage(FormatText(Translate("Folder \"%s\" (%s) is empty."), {fContext.FolderName(folderID), folderID}));

    // Starts at the largest int, so that the first item to pass the filters can enter the
    // candidates.
    int minPenalty = 2147483647;
    std::vector<TItemCacheEntry*> candidates;
    int i = 0;
    for (TItemCacheEntry* entry : folder.Items) {
      ++i;
      const Ref<IPlaylistItem>& item = ItemOf(*entry);
      if (log.Enabled()) {
        log.Log({});
        log.LogFmt(QStringLiteral("%d/%d: ID %s, artist \"%s\", title \"%s\""),
                   {i, count, item->GetDatabaseID(), item->GetArtist(), item->GetTitle()});
      }
      if (iItemType != pitUnknown && item->GetItemType() != iItemType) {
        if (log.Enabled())
          log.LogFmt(QStringLiteral("Item type does not match: %s vs. %s"),
                     {TEnum<TPlaylistItemType>::ToCaption(iItemType),
                      TEnum<TPlaylistItemType>::ToCaption(item->GetItemType())});
        continue;
      }
      if (iSlot > 0) {
        if (!HourAllowed(entry->RestrictionHours, iSlot)) {
          log.Log(QStringLiteral("Hour restrictions are not satisifed"));
          continue;
        }
        if (iSlot < entry->RestrictionNotBefore || iSlot >= entry->RestrictionNotAfter) {
          log.Log(QStringLiteral("Before/after restrictions are not satisifed"));
          continue;
        }
      }
      if (!AttributesMatch(iAttributes, item, iSlot)) {
        log.Log(QStringLiteral("Attributes do not match"));
        continue;
      }
      // Worked out once per entry and kept, so later picks from any folder that holds the item
      // reuse it.
      if (entry->ArtistGroups.isEmpty()) entry->ArtistGroups = fContext.Separation.ArtistNames(item->GetArtist());
      // The early stop below depends on more than the order of the list: Overall must not be less
      // than Track, or an item behind the stop could still have been the better one.
      const TDBSeparation::TPenalty penalty = fContext.Separation.CalculatePenalty(
          entry->LastUse, entry->ArtistGroups, item->GetTitle(), folder.SchedulerSettings, iSlot);
      // The list is in order of last use and the track penalty never falls along it.
      if (penalty.Track > minPenalty) break;
      // The candidates share the lowest penalty so far, and a lower one starts the list afresh.
      // Penalties 5, 3, 3 leave the second and third item.
      if (penalty.Overall < minPenalty) {
        minPenalty = penalty.Overall;
        candidates.clear();
      }
      if (penalty.Overall == minPenalty) candidates.push_back(entry);
      // A penalty of 0 is taken as the best possible, so the search ends once the drawn index is
      // covered: with index 2, at the third such item.
      if (minPenalty == 0 && static_cast<int>(candidates.size()) > pickIndex) {
        log.Log({});
        log.Log(QStringLiteral("Pick index reached"));
        break;
      }
    }
    if (log.Enabled()) {
      log.Log({});
      log.LogFmt(QStringLiteral("End of search, i=%d, Count=%d, minPenalty=%d, minPenaltyListCount=%d"),
                 {i, count, minPenalty, static_cast<int>(candidates.size())});
    }
    if (candidates.empty()) throw EMessage(Translate("Did not find any item that matches all filters."));

    // The index is capped to the last candidate: index 3 with two candidates takes the second. The
    // chosen entry's Item is set, because the loop called ItemOf for each candidate.
    const TItemCacheEntry* chosen = candidates[std::min<std::size_t>(pickIndex, candidates.size() - 1)];
    if (log.Enabled()) {
      log.Log({});
      log.LogFmt(QStringLiteral("Picked: ID %s, artist \"%s\", title \"%s\""),
                 {chosen->Item->GetDatabaseID(), chosen->Item->GetArtist(), chosen->Item->GetTitle()});
      log.Log({});
    }
    // Cloned so that changes to the playlist's item do not reach the cached one, which later picks
    // use again.
    oItem = Supports<IPlaylistItem>(chosen->Item->Clone());
    oOpener = folder.Opener;
    oCloser = folder.Closer;
    return true;
  } catch (const std::exception& error) {
    // An empty folder and a search without a match arrive here too, through the exceptions thrown
    // above. The caller thus gets an item to place in each of these cases, and a bug report is
    // saved for each.
    oItem = fContext.CreateErrorItem(QString::fromUtf8(error.what()), {});
    oOpener = {};
    oCloser = {};
    SaveExceptionBugReport(fContext.Instance, error);
    return false;
  }
}

void TDBFolderCache::RecordUse(const QString& iDatabaseID, TDateTime iSlot) {
  const auto found = fItemCache.find(iDatabaseID);
  if (found == fItemCache.end()) return;
  TItemCacheEntry& entry = *found->second;
  // Calls should come with rising slots. The entry goes to the end of its lists whatever its time,
  // so an earlier slot would break the order by last use on which the early stop in PickFromFolder
  // relies.
  entry.LastUse = iSlot;
  // Each place moves by relinking its node: the iterators stay valid.
  for (TItemCacheEntry::TPlace& place : entry.Places)
    place.Folder->Items.splice(place.Folder->Items.end(), place.Folder->Items, place.Position);
}
