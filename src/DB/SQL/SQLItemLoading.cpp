// Library items read back from `items` and their detail rows, in bulk.
#include "DB/SQL/SQLItemRecords.h"

#include "DB/EDBBackendException.h"
#include "DB/SQL/TSQLDialect.h"
#include "Playlist/IAggregatedPlaylistItem.h"
#include "Playlist/ICueData.h"
#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IInlineData.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Playlist/IStreamPlaylistItems.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TErrorPlaylistItem.h"
#include "Playlist/TPlaylistItemMetadata.h"
#include "Classes/Base/ColorText.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/SQL/ISQLQueryAhead.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace {

const QString kEffectiveDuration = QStringLiteral("EffectiveDuration");
const QString kNotFound = QStringLiteral("The requested resource was not found.");
// Cue data of this class describes a container's own entries and is never kept with an item.
const QString kContainerMetadataClass = QStringLiteral("TContainerPlaylistItemMetadata");

enum TItemColumn : int {
  icXMLData = 1, icTitle, icStorage, icFilename, icTotalDuration, icComment, icXMLType, icType, icArtist,
  icFadeDuration, icEndType, icColor, icAmplification, icPitch, icTempo, icExternalID, icIdx, icOptions,
  icLevelPeak, icLevelTruePeak, icLevelLoudness
};

// The file name of a row: as stored outside a storage, else its storage path with "/" separators.
QString RowFilename(const ISQLResultSet& iRows) {
  const QString filename = iRows.GetString(icFilename);
  if (iRows.IsNull(icStorage)) return filename;
  return QStringLiteral("/storages/") + QString::number(iRows.GetInt(icStorage)) + QStringLiteral("/files/") +
         QString(filename).replace(u'\\', u'/');
}

// Makes the items of rows without XML by their class names, each class looked up once per load:
// a lookup asks every item class of the factory whether it has the name.
class TRowItemFactory {
public:
  explicit TRowItemFactory(const TSQLRequest& iRequest) : fInstance(iRequest.Instance()) {}

  Ref<IPlaylistItem> Create(const ISQLResultSet& iRows) {
    if (!iRows.IsNull(icXMLData)) return CreatePlaylistItemFromXMLString(fInstance, iRows.GetMemo(icXMLData));
    const QString className = iRows.GetString(icXMLType);
    auto found = fClasses.constFind(className);
    if (found == fClasses.constEnd()) {
      const QString classID = TranslateItemClassName(className);
      const Ref<IFactoryClass> itemClass = FindClassByID(fInstance->GetFactory()->GetClasses(IPlaylistItem::IID), classID);
      // An unknown class fails as CreatePlaylistItem fails for it.
      if (!itemClass) return CreatePlaylistItem(fInstance, classID);
      found = fClasses.insert(className, itemClass);
    }
    return InterfaceCast<IPlaylistItem>((*found)->CreateInstance(fInstance));
  }

private:
  const Ref<IInstanceData> fInstance;
  QHash<QString, Ref<IFactoryClass>> fClasses;
};

void ApplyColumns(IPlaylistItem& iItem, const ISQLResultSet& iRows) {
  const bool playable = iItem.IsPlayable();
  const bool cueable = iItem.IsCueable();
  iItem.SetTitle(iRows.GetString(icTitle));
  iItem.SetArtist(iRows.GetString(icArtist));
  iItem.SetItemType(TEnum<TPlaylistItemType>::FromKey(iRows.GetString(icType), pitUnknown));
  if (!iRows.IsNull(icTotalDuration)) iItem.SetDuration(iRows.GetFloat(icTotalDuration));
  if (!iRows.IsNull(icComment)) iItem.SetComment(iRows.GetMemo(icComment));
  if (!iRows.IsNull(icFadeDuration) && playable) iItem.SetFadeDuration(iRows.GetFloat(icFadeDuration));
  if (!iRows.IsNull(icEndType)) iItem.SetEndType(iRows.GetString(icEndType));
  if (!iRows.IsNull(icColor)) iItem.SetColor(StrToColorDef(iRows.GetString(icColor), iItem.GetColor()));
  if (!iRows.IsNull(icAmplification) && playable) iItem.SetAmplification(static_cast<float>(iRows.GetFloat(icAmplification)));
  if (!iRows.IsNull(icPitch) && cueable) iItem.SetPitch(static_cast<float>(iRows.GetFloat(icPitch)));
  if (!iRows.IsNull(icTempo) && cueable) iItem.SetTempo(static_cast<float>(iRows.GetFloat(icTempo)));
  iItem.SetExternalID(iRows.GetString(icExternalID));
  iItem.SetDatabaseID(iRows.GetString(icIdx));
  if (!iRows.IsNull(icOptions)) iItem.SetOptions(TPlaylistItemOptions::FromText(iRows.GetString(icOptions)));
}

void ApplyLocation(const Ref<IPlaylistItem>& iItem, const ISQLResultSet& iRows) {
  if (const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(iItem)) {
    file->SetFilename(RowFilename(iRows));
    const std::pair<TLevelType, int> levels[] = {
        {ltPeak, icLevelPeak}, {ltTruePeak, icLevelTruePeak}, {ltLoudness, icLevelLoudness}};
    for (const auto& [type, column] : levels)
      file->SetLevel(type, iRows.IsNull(column) ? kNoLevel : static_cast<float>(iRows.GetFloat(column)));
  } else if (const Ref<IStreamPlaylistItem> stream = Supports<IStreamPlaylistItem>(iItem)) {
    if (!iRows.IsNull(icFilename)) stream->SetURL(iRows.GetString(icFilename));
  }
}

// A row of container content: a library item by its ID (with the XML of its own changes when
// customised) or an item of its own XML.
struct TContentRow {
  int Pos = 0;
  std::optional<int> Item;
  std::optional<QString> XML;
};
// The content rows of containers in the order of their positions, by container ID.
using TContainerContents = QHash<int, QList<TContentRow>>;

TItemDict LoadItemsOfSet(TSQLRequest& iRequest, const TItemIDSet& iIDs, int iCount, bool iWithIcons,
                         const Ref<IProgressIndicator>& iProgress, const TItemRowExtras& iExtras);

// The items of the IDs, in the list form, with icons.
TItemDict LoadItemsOfIDs(TSQLRequest& iRequest, const QList<int>& iIDs) {
  return LoadItemDict(iRequest, TItemIDSet::Of(iRequest, iIDs), true, EnsureProgressIndicator({}));
}

// The content of the containers among the set's items, read at once.
Ref<ISQLResultSet> SendContainerContentQuery(const TSQLRequest& iRequest, const TItemIDSet& iIDs) {
  return SendQueryAhead(iIDs.Prepare(iRequest, QStringLiteral("SELECT item, pos, subitem, xmldata FROM item_containercontent") +
                                                   iIDs.Where(QStringLiteral("item")) + QStringLiteral(" ORDER BY item, pos")));
}

TContainerContents LoadContainerContents(ISQLResultSet& iRows) {
  TContainerContents result;
  while (iRows.Next()) {
    TContentRow row;
    row.Pos = iRows.GetInt(2);
    if (!iRows.IsNull(3)) row.Item = iRows.GetInt(3);
    if (!iRows.IsNull(4)) row.XML = iRows.GetMemo(4);
    result[iRows.GetInt(1)].append(row);
  }
  return result;
}

Ref<IPlaylistItem> ItemOfRow(TSQLRequest& iRequest, const std::optional<int>& iID, const std::optional<QString>& iXML,
                             TItemDict* iCache);

// The items of a load that its containers hold as they are, kept as made until their last use:
// such content is a copy of the item, where making it again from its list form cost as much as
// the item itself.
class TContentItems {
public:
  explicit TContentItems(const TContainerContents& iContents) {
    for (const QList<TContentRow>& rows : iContents)
      for (const TContentRow& row : rows)
        if (row.Item && !row.XML) ++fUses[*row.Item];
  }

  // Whether the load's containers hold the item as it is.
  bool Holds(int iID) const { return fUses.contains(iID); }

  void Keep(int iID, const Ref<IPlaylistItem>& iItem) {
    if (fUses.contains(iID)) fItems.insert(iID, iItem);
  }

  // A copy of the row's item when the load has made it, else null.
  Ref<IPlaylistItem> CopyOf(const TContentRow& iRow) {
    if (!iRow.Item || iRow.XML) return {};
    const auto found = fItems.find(*iRow.Item);
    if (found == fItems.end()) return {};
    const Ref<IPlaylistItem> result = Supports<IPlaylistItem>((*found)->Clone());
    if (--fUses[*iRow.Item] == 0) fItems.erase(found);
    return result;
  }

private:
  QHash<int, int> fUses;
  QHash<int, Ref<IPlaylistItem>> fItems;
};

// The library items of the rows that are neither in the cache nor being loaded, loaded together
// into the cache: a container's content takes as many statements for 3 items as for 300. An item
// being loaded is left to GetCachedItem, which makes it the error item of a container that holds
// itself.
void CacheContentItems(TSQLRequest& iRequest, const QList<TContentRow>& iRows, TItemDict& ioCache) {
  QList<int> missing;
  QSet<int> seen;
  for (const TContentRow& row : iRows)
    if (row.Item && !ioCache.contains(*row.Item) && !iRequest.ItemsBeingLoaded().contains(*row.Item) &&
        !seen.contains(*row.Item)) {
      seen.insert(*row.Item);
      missing << *row.Item;
    }
  if (missing.isEmpty()) return;
  const TItemDict loaded = LoadItemsOfIDs(iRequest, missing);
  for (auto item = loaded.constBegin(); item != loaded.constEnd(); ++item) ioCache.insert(item.key(), item.value());
}

// A container's playlist as a new one starts, before its content rows go in: what the item's own
// XML put there is replaced.
void RestartContent(IPlaylist& ioPlaylist) {
  ioPlaylist.Clear();
  ioPlaylist.SetTitle({});
  ioPlaylist.SetBaseTime(0);
}

// The content rows go straight into the container's playlists, in the order of their positions:
// the container's content is made once, not into a playlist of its own first and then cloned.
void LoadContainerContent(TSQLRequest& iRequest, const Ref<IPlaylistItem>& iItem, const QList<TContentRow>& iRows,
                          TItemDict& ioCache, TContentItems& ioContentItems) {
  const Ref<IContainerLikePlaylistItem> container = Supports<IContainerLikePlaylistItem>(iItem);
  const Ref<IRegionContainerPlaylistItem> regions = container ? nullptr : Supports<IRegionContainerPlaylistItem>(iItem);
  if (!container && !regions) return;
  CacheContentItems(iRequest, iRows, ioCache);
  // Content has no state or unique ID of its own: its entries are added with the playlist's new
  // metadata as they are.
  const auto itemOf = [&](const TContentRow& iRow) {
    const Ref<IPlaylistItem> copy = ioContentItems.CopyOf(iRow);
    return copy ? copy : ItemOfRow(iRequest, iRow.Item, iRow.XML, &ioCache);
  };
  if (container) {
    const Ref<IPlaylist> content = container->GetPlaylist();
    TUpdateGuard guard(*content);
    RestartContent(*content);
    for (const TContentRow& row : iRows) content->Add(itemOf(row));
    return;
  }
  // The filler is the first row before region 1; a region's content is replaced only when it has rows.
  bool hasFiller = false;
  int currentRegion = 0;
  Ref<IPlaylist> content;
  std::optional<TUpdateGuard> guard;
  for (const TContentRow& row : iRows) {
    if (row.Pos < 0) continue;
    const int region = row.Pos / kRegionContentPositions;
    if (region > kLastContainerRegion) break;
    if (region == 0) {
      if (!std::exchange(hasFiller, true)) regions->SetFiller(itemOf(row));
      continue;
    }
    if (region != currentRegion) {
      currentRegion = region;
      guard.reset();
      content = regions->GetContent(static_cast<std::uint8_t>(region));
      guard.emplace(*content);
      RestartContent(*content);
    }
    content->Add(itemOf(row));
  }
}

// The rows of a detail table in the order of their items, taken by the items in the same order: a
// cursor walks along with them, where a hash of 100,000 lists missed the cache at every lookup.
template <class TValue>
class TItemRows {
public:
  struct TRow {
    int Item;
    TValue Value;
  };

  void Add(int iItem, TValue iValue) { fRows.push_back({iItem, std::move(iValue)}); }

  // The rows of the item: found from where the last lookup ended when the items come in order,
  // else searched for.
  std::span<const TRow> Of(int iItem) {
    if (fNext > 0 && fRows[fNext - 1].Item >= iItem) {
      const std::span<const TRow> before = std::span<const TRow>(fRows).first(fNext);
      fNext = static_cast<std::size_t>(std::ranges::lower_bound(before, iItem, {}, &TRow::Item) - before.begin());
    }
    while (fNext < fRows.size() && fRows[fNext].Item < iItem) ++fNext;
    const std::size_t first = fNext;
    while (fNext < fRows.size() && fRows[fNext].Item == iItem) ++fNext;
    return std::span<const TRow>(fRows).subspan(first, fNext - first);
  }

private:
  std::vector<TRow> fRows;
  // Where the next item's rows start when the items come in order.
  std::size_t fNext = 0;
};

// The cue markers of the items: rows of value 0 or of an unknown type are left out.
using TItemCueMarkers = TItemRows<std::pair<TCuePositionType, double>>;
// The attributes of the items as names and values.
using TItemAttributes = TItemRows<std::pair<QString, QString>>;
// The entries of the items' cue data.
using TItemCueData = TItemRows<Ref<ICueDataItem>>;

// The detail rows of a load's items, read before the items are made: a container listed with the
// items it holds takes its content from them as made, so they must be whole by then.
struct TItemDetails {
  TItemCueMarkers Markers;
  TItemAttributes Attributes;
  TItemCueData CueData;
  TContainerContents Contents;
};

// "SELECT <columns> FROM <table>" of the set's items, ordered by item, sent ahead.
Ref<ISQLResultSet> DetailRows(const TSQLRequest& iRequest, const TItemIDSet& iIDs, const QString& iSelect) {
  return SendQueryAhead(iIDs.Prepare(iRequest, iSelect + iIDs.Where(QStringLiteral("item")) + QStringLiteral(" ORDER BY item")));
}

Ref<ISQLResultSet> SendCueMarkerQuery(const TSQLRequest& iRequest, const TItemIDSet& iIDs) {
  return DetailRows(iRequest, iIDs, QStringLiteral("SELECT item, type, value FROM item_cuemarkers"));
}

TItemCueMarkers LoadCueMarkers(ISQLResultSet& iRows) {
  TItemCueMarkers result;
  while (iRows.Next()) {
    const double value = iRows.GetFloat(3);
    TCuePositionType type{};
    if (value != 0 && TEnum<TCuePositionType>::TryFromKey(iRows.GetString(2), type)) result.Add(iRows.GetInt(1), {type, value});
  }
  return result;
}

// The list form of one row of `items`; its container content is loaded on the way.
Ref<IPersistentObject> LoadRow(TSQLRequest& iRequest, const ISQLResultSet& iRows, TItemDetails& iDetails,
                               TRowItemFactory& ioFactory, TItemDict& ioCache, TContentItems& ioContentItems,
                               IProgressIndicator& iProgress) {
  const int id = iRows.GetInt(icIdx);
  const Ref<IPlaylistItem> item = ioFactory.Create(iRows);
  {
    TUpdateGuard guard(*item);
    item->SetDatabaseID(iRows.GetString(icIdx));
    iProgress.SetCurrentItem(iRows.GetString(icTitle));
    ApplyColumns(*item, iRows);
    ApplyLocation(item, iRows);
    // The markers and cue data belong to the item before its effective duration is read.
    if (item->IsCueable()) {
      for (const auto& marker : iDetails.Markers.Of(id)) item->SetCuePosition(marker.Value.first, marker.Value.second);
      for (const auto& entry : iDetails.CueData.Of(id)) item->GetCueData()->Add(entry.Value);
    }
    // An item made by its class name starts empty: without content rows it has nothing to load.
    const auto content = iDetails.Contents.constFind(id);
    if (content != iDetails.Contents.constEnd() || !iRows.IsNull(icXMLData)) {
      QSet<int>& loading = iRequest.ItemsBeingLoaded();
      loading.insert(id);
      try {
        LoadContainerContent(iRequest, item,
                             content != iDetails.Contents.constEnd() ? *content : QList<TContentRow>(), ioCache,
                             ioContentItems);
      } catch (...) {
        loading.remove(id);
        throw;
      }
      loading.remove(id);
      // The content's change reaches the container later, on the dispatch thread: taken in here,
      // the list form has the durations of the content, as an item made from it has, at every run.
      if (const Ref<IAggregatedPlaylistItem> aggregated = Supports<IAggregatedPlaylistItem>(item))
        aggregated->TakeContentChange();
    }
  }
  const Ref<IPersistentObject> result = item->Save(0)->AsObject();
  result->SetNumber(kEffectiveDuration, item->GetEffectivePlaybackDuration());
  // Written into the list form as they are stored (an attribute's name may hold "=", which the
  // item's name=value lines cannot keep); a copy for content takes them as an item made from its
  // list form does.
  if (const auto attributes = iDetails.Attributes.Of(id); !attributes.empty()) {
    const Ref<IPersistentObject> target = result->FindOrCreateObject(QStringLiteral("Attributes"));
    for (const auto& attribute : attributes) target->SetString(attribute.Value.first, attribute.Value.second);
    if (ioContentItems.Holds(id)) item->GetAttributes()->LoadMap(target);
  }
  ioContentItems.Keep(id, item);
  return result;
}

// Detail rows ordered by item that only the item itself can take in: each item is rebuilt from its
// object, takes its rows, and its fresh form replaces the object.
void ApplyToItems(const TSQLRequest& iRequest, ISQLResultSet& iRows, TItemDict& ioItems,
                  const std::function<void(const Ref<IPlaylistItem>&, const ISQLResultSet&)>& iApply) {
  int currentID = 0;
  Ref<IPlaylistItem> current;
  const auto store = [&] {
    if (!current) return;
    const Ref<IPersistentObject> object = current->Save(0)->AsObject();
    // The rebuilt item's own form lacks what the list adds to it.
    object->SetNumber(kEffectiveDuration, current->GetEffectivePlaybackDuration());
    ioItems.insert(currentID, object);
    current = {};
  };
  while (iRows.Next()) {
    const int id = iRows.GetInt(1);
    if (id != currentID || !current) {
      store();
      const auto found = ioItems.constFind(id);
      if (found == ioItems.constEnd()) continue;
      currentID = id;
      current = CreatePlaylistItemFromPersistentObject(iRequest.Instance(), *found);
    }
    iApply(current, iRows);
  }
  store();
}

void LoadIcons(const TSQLRequest& iRequest, const TItemIDSet& iIDs, TItemDict& ioItems) {
  const Ref<ISQLResultSet> rows =
      DetailRows(iRequest, iIDs, QStringLiteral("SELECT item, filename, data FROM item_icons"));
  ApplyToItems(iRequest, *rows, ioItems, [](const Ref<IPlaylistItem>& iItem, const ISQLResultSet& iRow) {
    iItem->SetIconFilename(iRow.GetString(2));
    if (!iRow.IsNull(3)) iItem->GetIconData()->SetBase64String(iRow.GetMemo(3));
  });
}

// An item's attributes need no order: its "Attributes" object keeps its names sorted, and names
// are unique per item. Sorting them in the database was a tenth of a short list's reading there.
Ref<ISQLResultSet> SendAttributeQuery(const TSQLRequest& iRequest, const TItemIDSet& iIDs) {
  return DetailRows(iRequest, iIDs, QStringLiteral("SELECT item, name, value FROM item_attributes"));
}

TItemAttributes LoadAttributes(ISQLResultSet& iRows) {
  TItemAttributes result;
  while (iRows.Next()) result.Add(iRows.GetInt(1), {iRows.GetString(2), iRows.GetString(3)});
  return result;
}

Ref<ISQLResultSet> SendCueDataQuery(const TSQLRequest& iRequest, const TItemIDSet& iIDs) {
  return DetailRows(iRequest, iIDs, QStringLiteral("SELECT item, class, xmldata FROM item_cuedata"));
}

TItemCueData LoadCueData(const TSQLRequest& iRequest, ISQLResultSet& iRows) {
  const Ref<IInstanceData> instance = iRequest.Instance();
  TItemCueData result;
  while (iRows.Next()) {
    const QString classID = iRows.GetString(2);
    if (classID == kContainerMetadataClass) continue;
    try {
      const Ref<ICueDataItem> entry = InterfaceCast<ICueDataItem>(
          CreateInstanceByClassID(instance, instance->GetFactory()->GetClasses(ICueDataItem::IID), classID));
      entry->LoadFromXML(CreateXMLDocFromXML(iRows.GetMemo(3))->GetDocumentElement());
      result.Add(iRows.GetInt(1), entry);
    } catch (const Exception&) {
      // A marker of a class this program does not know, or damaged XML, is left out; the item
      // itself still loads.
    }
  }
  return result;
}

// The detail rows of the set's items, their queries sent together (with the caller's own) and
// each result freed as soon as it is read.
TItemDetails LoadDetails(const TSQLRequest& iRequest, const TItemIDSet& iIDs, const TItemRowExtras& iExtras) {
  Ref<ISQLResultSet> markers = SendCueMarkerQuery(iRequest, iIDs);
  Ref<ISQLResultSet> attributes = SendAttributeQuery(iRequest, iIDs);
  Ref<ISQLResultSet> cueData = SendCueDataQuery(iRequest, iIDs);
  Ref<ISQLResultSet> contents = SendContainerContentQuery(iRequest, iIDs);
  if (iExtras.SendAlong) iExtras.SendAlong();
  return {.Markers = LoadCueMarkers(*std::exchange(markers, {})),
          .Attributes = LoadAttributes(*std::exchange(attributes, {})),
          .CueData = LoadCueData(iRequest, *std::exchange(cueData, {})),
          .Contents = LoadContainerContents(*std::exchange(contents, {}))};
}

TItemDict LoadItemsOfSet(TSQLRequest& iRequest, const TItemIDSet& iIDs, int iCount, bool iWithIcons,
                         const Ref<IProgressIndicator>& iProgress, const TItemRowExtras& iExtras) {
  iProgress->SetMax(iCount);
  iProgress->StartProgress();
  TItemDict result;
  result.reserve(iCount);
  // The items' query goes first and the detail tables' follow it unread, so that the server runs
  // them while the program reads the rows before theirs.
  const Ref<ISQLPreparedStatement> query = iIDs.Prepare(
      iRequest,
      QStringLiteral(
          "SELECT i.xmldata, i.title, i.storage, i.filename, i.totalduration, i.comment, i.xmltype, i.type, "
          "i.artist, i.fadeduration, i.endtype, i.color, i.amplification, i.pitch, i.tempo, i.externalid, "
          "i.idx, i.options, i.level_peak, i.level_truepeak, i.level_loudness") +
          iExtras.Columns + QStringLiteral(" FROM items i") + iExtras.Joins +
          iIDs.Where(QStringLiteral("i.idx"), true) + QStringLiteral(" ORDER BY i.idx"));
  if (iExtras.Bind) iExtras.Bind(*query);
  const Ref<ISQLResultSet> rows = SendQueryAhead(query);
  TItemDetails details = LoadDetails(iRequest, iIDs, iExtras);
  // Every item this call loads, so that one in many containers is read once. The rows come in the
  // order of their IDs: a container is saved after its content, so the content it shares with the
  // list is mostly read before it, instead of once more on its own.
  TItemDict subItems;
  subItems.reserve(iCount);
  TContentItems contentItems(details.Contents);
  TRowItemFactory factory(iRequest);
  while (rows->Next()) {
    const int id = rows->GetInt(icIdx);
    if (result.contains(id)) continue;
    const Ref<IPersistentObject> object = LoadRow(iRequest, *rows, details, factory, subItems, contentItems, *iProgress);
    if (iExtras.Read) iExtras.Read(id, *rows, icLevelLoudness + 1);
    result.insert(id, object);
    subItems.insert(id, object);
    iProgress->StepIt();
  }
  if (iWithIcons) LoadIcons(iRequest, iIDs, result);
  iProgress->StopProgress();
  return result;
}

// Replaces each library item of the playlist that is not customised by its current form.
void RefreshPlaylistItems(TSQLRequest& iRequest, const Ref<IPlaylist>& iPlaylist, TItemDict* iCache) {
  TUpdateGuard guard(*iPlaylist);
  for (int i = 0; i < iPlaylist->GetCount(); ++i) {
    const Ref<IPlaylistItem> item = iPlaylist->GetItem(i);
    const QString id = item->GetDatabaseID();
    if (id.isEmpty() || item->GetCustomized()) continue;
    try {
      const Ref<IPlaylistItem> current = GetCachedItem(iRequest, StrToIntStrict(id), iCache);
      iPlaylist->Delete(i);
      iPlaylist->Insert(i, current);
    } catch (const Exception&) {
      // The entry stays as it was stored; the others are still refreshed.
    }
  }
}

void RefreshContainerContent(TSQLRequest& iRequest, const Ref<IPlaylistItem>& iItem, TItemDict* iCache) {
  if (iItem->GetCustomized()) return;
  if (const Ref<IContainerPlaylistItem> container = Supports<IContainerPlaylistItem>(iItem)) {
    RefreshPlaylistItems(iRequest, container->GetPlaylist(), iCache);
  } else if (const Ref<IRegionContainerPlaylistItem> regions = Supports<IRegionContainerPlaylistItem>(iItem)) {
    for (int region = 1; region <= kLastContainerRegion; ++region)
      if (regions->HasContent(static_cast<std::uint8_t>(region)))
        RefreshPlaylistItems(iRequest, regions->GetContent(static_cast<std::uint8_t>(region)), iCache);
  }
}

}  // namespace

TItemIDSet TItemIDSet::OfTable(const QString& iIDTable) {
  TItemIDSet result;
  result.fTable = iIDTable;
  return result;
}

TItemIDSet TItemIDSet::Of(TSQLRequest& iRequest, const QList<int>& iIDs) {
  if (iIDs.size() <= kMaxListedIDs) {
    TItemIDSet result;
    result.fIDs = iIDs;
    const TSQLDialect& dialect = iRequest.Dialect();
    if (!dialect.BoundIDListCondition(QStringLiteral("idx")).isEmpty()) {
      result.fBindingDialect = &dialect;
      result.fBoundIDs = dialect.BoundIDList(iIDs);
    }
    return result;
  }
  const QString table = iRequest.CreateTempIDTable(false);
  for (qsizetype first = 0; first < iIDs.size(); first += kMaxListedIDs) {
    QStringList rows;
    for (const int id : iIDs.mid(first, kMaxListedIDs)) rows << u'(' + QString::number(id) + u')';
    iRequest.Prepare(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (idx) VALUES ") + rows.join(u','))
        ->ExecuteUpdatePrepared();
  }
  return OfTable(table);
}

TItemIDSet TItemIDSet::AllItems() {
  TItemIDSet result;
  result.fAllItems = true;
  return result;
}

QString TItemIDSet::Where(const QString& iColumn, bool iDistinct) const {
  if (fAllItems) return {};
  if (fBindingDialect) return QStringLiteral(" WHERE ") + fBindingDialect->BoundIDListCondition(iColumn);
  QString rows;
  if (IsTable()) {
    rows = (iDistinct ? QStringLiteral("(SELECT DISTINCT idx FROM ") : QStringLiteral("(SELECT idx FROM ")) + fTable + u')';
  } else {
    QStringList numbers;
    numbers.reserve(fIDs.size());
    for (const int id : fIDs) numbers << QString::number(id);
    rows = u'(' + numbers.join(u',') + u')';
  }
  return QStringLiteral(" WHERE ") + iColumn + QStringLiteral(" IN ") + rows;
}

Ref<ISQLPreparedStatement> TItemIDSet::Prepare(const TSQLRequest& iRequest, const QString& iSQL) const {
  if (IsTable() || (!fAllItems && !fBindingDialect)) return iRequest.Prepare(iSQL);
  const Ref<ISQLPreparedStatement> result = iRequest.PrepareKept(iSQL);
  if (fBindingDialect) result->SetStringByName(QStringLiteral("ids"), fBoundIDs);
  return result;
}

TItemDict LoadItemDict(TSQLRequest& iRequest, const TItemIDSet& iIDs, bool iWithIcons,
                       const Ref<IProgressIndicator>& iProgress, const TItemRowExtras& iExtras) {
  if (!iIDs.IsTable() && !iIDs.IsAllItems()) {
    // "IN ()" is no SQL.
    if (iIDs.IDs().isEmpty()) return {};
    return LoadItemsOfSet(iRequest, iIDs, static_cast<int>(iIDs.IDs().size()), iWithIcons, iProgress, iExtras);
  }
  const auto count = [&](const QString& iTable) {
    return StrToIntOrDefault(iRequest.QueryText(*iRequest.Prepare(QStringLiteral("SELECT COUNT(*) FROM ") + iTable)), 0);
  };
  if (iIDs.IsAllItems()) return LoadItemsOfSet(iRequest, iIDs, count(QStringLiteral("items")), iWithIcons, iProgress, iExtras);
  if (!iRequest.Dialect().LoadsItemsFromIDCopy())
    return LoadItemsOfSet(iRequest, iIDs, count(iIDs.Table()), iWithIcons, iProgress, iExtras);
  const QString copy = iRequest.CreateTempIDTable(true);
  iRequest.Prepare(QStringLiteral("INSERT INTO ") + copy + QStringLiteral(" SELECT DISTINCT(idx) FROM ") + iIDs.Table())
      ->ExecuteUpdatePrepared();
  TItemDict result = LoadItemsOfSet(iRequest, TItemIDSet::OfTable(copy), count(copy), iWithIcons, iProgress, iExtras);
  iRequest.DropTempIDTable(copy);
  return result;
}

Ref<IPlaylistItem> LoadItemByID(TSQLRequest& iRequest, const QString& iID) {
  int id = 0;
  try {
    id = StrToIntStrict(iID);
  } catch (const Exception&) {
    throw EDBBackendException404(kNotFound);
  }
  const TItemDict items = LoadItemsOfIDs(iRequest, {id});
  if (items.isEmpty()) throw EDBBackendException404(kNotFound);
  return CreatePlaylistItemFromPersistentObject(iRequest.Instance(), *items.constBegin());
}

Ref<IPlaylistItem> GetCachedItem(TSQLRequest& iRequest, int iID, TItemDict* iCache) {
  if (iCache) {
    const auto found = iCache->constFind(iID);
    if (found != iCache->constEnd()) return CreatePlaylistItemFromPersistentObject(iRequest.Instance(), *found);
  }
  if (iRequest.ItemsBeingLoaded().contains(iID))
    return TErrorPlaylistItem::CreateWithMessage(iRequest.Instance(),
                                                 FormatText(Translate("Container %s contains itself."), {QString::number(iID)}));
  const Ref<IPlaylistItem> item = LoadItemByID(iRequest, QString::number(iID));
  if (iCache) iCache->insert(iID, item->Save(0)->AsObject());
  return item;
}

namespace {

// The item of a row of an hour or of a container's content: the library item of its ID, with the
// XML of its own changes when customised, or an item of its own XML.
Ref<IPlaylistItem> ItemOfRow(TSQLRequest& iRequest, const std::optional<int>& iID, const std::optional<QString>& iXML,
                             TItemDict* iCache) {
  if (!iID) {
    // A damaged or imported row without an item or readable XML becomes an error item in its place:
    // the rest of the hour or container still loads and plays.
    Ref<IPlaylistItem> item;
    try {
      item = CreatePlaylistItemFromXMLString(iRequest.Instance(), iXML.value_or(QString()));
    } catch (const Exception& error) {
      return TErrorPlaylistItem::CreateWithMessage(iRequest.Instance(), error.Message());
    }
    RefreshContainerContent(iRequest, item, iCache);
    return item;
  }
  if (!iXML) return GetCachedItem(iRequest, *iID, iCache);
  // A library item with changes of its own; the file stays the library's.
  const Ref<IPlaylistItem> item = CreatePlaylistItemFromXMLString(iRequest.Instance(), *iXML);
  item->SetDatabaseID(QString::number(*iID));
  item->SetCustomized(true);
  if (const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(item))
    if (const Ref<IFilePlaylistItem> stored = Supports<IFilePlaylistItem>(GetCachedItem(iRequest, *iID, iCache)))
      file->SetFilename(stored->GetFilename());
  RefreshContainerContent(iRequest, item, iCache);
  return item;
}

}  // namespace

Ref<IPlaylist> BuildPlaylistFromRows(TSQLRequest& iRequest, ISQLResultSet& iRows, TItemDict* iCache) {
  const Ref<IPlaylist> result = CreatePlaylist(iRequest.Instance());
  TUpdateGuard guard(*result);
  const Ref<TPlaylistItemMetadata> metadata = MakeRef<TPlaylistItemMetadata>(iRequest.Instance());
  while (iRows.Next()) {
    const Ref<IPlaylistItem> item =
        ItemOfRow(iRequest, iRows.IsNull(1) ? std::nullopt : std::optional<int>(iRows.GetInt(1)),
                  iRows.IsNull(2) ? std::nullopt : std::optional<QString>(iRows.GetMemo(2)), iCache);
    if (!iRows.IsNull(3)) {
      item->SetTiming(TEnum<TTiming>::FromKey(iRows.GetString(3), timNormal));
      if (item->GetTiming() == timHard || item->GetTiming() == timSoft) item->SetFixTime(iRows.GetTime(4));
    }
    metadata->SetState(TEnum<TPlaylistItemState>::FromKey(iRows.GetString(5), pisNormal));
    metadata->SetUniqueID(iRows.GetString(6));
    result->AddWithMetadata(item, Ref<IInterface>(metadata.Get()));
  }
  return result;
}
