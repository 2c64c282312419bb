// Library items read back from `items` and their detail rows, in bulk.
#include "DB/SQL/SQLItemRecords.h"

#include "DB/EDBBackendException.h"
#include "DB/SQL/TSQLDialect.h"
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
#include "Classes/Objects/TUpdateGuard.h"

#include <functional>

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
  return QStringLiteral("/storages/%1/files/%2").arg(iRows.GetInt(icStorage)).arg(QString(filename).replace(u'\\', u'/'));
}

Ref<IPlaylistItem> CreateRowItem(const TSQLRequest& iRequest, const ISQLResultSet& iRows) {
  if (iRows.IsNull(icXMLData))
    return CreatePlaylistItem(iRequest.Instance(), TranslateItemClassName(iRows.GetString(icXMLType)));
  return CreatePlaylistItemFromXMLString(iRequest.Instance(), iRows.GetMemo(icXMLData));
}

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

// The content rows of a container between two positions, as a playlist.
Ref<IPlaylist> LoadContent(TSQLRequest& iRequest, int iID, int iFromPos, int iToPos, TItemDict& ioCache) {
  const Ref<ISQLPreparedStatement> query = iRequest.Prepare(QStringLiteral(
      "SELECT subitem, xmldata, NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM item_containercontent "
      "WHERE item=:item AND pos>=:minpos AND pos<:maxpos ORDER BY pos"));
  query->SetIntByName(QStringLiteral("item"), iID);
  query->SetIntByName(QStringLiteral("minpos"), iFromPos);
  query->SetIntByName(QStringLiteral("maxpos"), iToPos);
  return BuildPlaylistFromRows(iRequest, *query->ExecuteQueryPrepared(), &ioCache);
}

void LoadContainerContent(TSQLRequest& iRequest, int iID, const Ref<IPlaylistItem>& iItem, TItemDict& ioCache) {
  if (const Ref<IContainerLikePlaylistItem> container = Supports<IContainerLikePlaylistItem>(iItem)) {
    const Ref<ISQLPreparedStatement> query = iRequest.Prepare(QStringLiteral(
        "SELECT subitem, xmldata, NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM item_containercontent "
        "WHERE item=:item ORDER BY pos"));
    query->SetIntByName(QStringLiteral("item"), iID);
    container->GetPlaylist()->Copy(BuildPlaylistFromRows(iRequest, *query->ExecuteQueryPrepared(), &ioCache));
  } else if (const Ref<IRegionContainerPlaylistItem> regions = Supports<IRegionContainerPlaylistItem>(iItem)) {
    const Ref<IPlaylist> filler = LoadContent(iRequest, iID, 0, kRegionContentPositions, ioCache);
    if (filler->GetCount() > 0) regions->SetFiller(filler->GetItem(0));
    for (int region = 1; region <= kLastContainerRegion; ++region) {
      const Ref<IPlaylist> content = LoadContent(iRequest, iID, region * kRegionContentPositions, (region + 1) * kRegionContentPositions, ioCache);
      if (content->GetCount() > 0) regions->GetContent(static_cast<std::uint8_t>(region))->Copy(content);
    }
  }
}

// The cue markers of the items, by item ID: rows of value 0 or of an unknown type are left out.
using TItemCueMarkers = QHash<int, QList<std::pair<TCuePositionType, double>>>;

TItemCueMarkers LoadCueMarkers(const TSQLRequest& iRequest, const QString& iDetailTail) {
  const Ref<ISQLResultSet> rows =
      iRequest.Prepare(QStringLiteral("SELECT item, type, value FROM item_cuemarkers ") + iDetailTail)->ExecuteQueryPrepared();
  TItemCueMarkers result;
  while (rows->Next()) {
    const double value = rows->GetFloat(3);
    TCuePositionType type{};
    if (value != 0 && TEnum<TCuePositionType>::TryFromKey(rows->GetString(2), type)) result[rows->GetInt(1)].append({type, value});
  }
  return result;
}

// The list form of one row of `items`; its container content is loaded on the way.
Ref<IPersistentObject> LoadRow(TSQLRequest& iRequest, const ISQLResultSet& iRows, const TItemCueMarkers& iMarkers,
                               TItemDict& ioCache, IProgressIndicator& iProgress) {
  const int id = iRows.GetInt(icIdx);
  const Ref<IPlaylistItem> item = CreateRowItem(iRequest, iRows);
  {
    TUpdateGuard guard(*item);
    item->SetDatabaseID(iRows.GetString(icIdx));
    iProgress.SetCurrentItem(iRows.GetString(icTitle));
    ApplyColumns(*item, iRows);
    ApplyLocation(item, iRows);
    // The markers belong to the item before its effective duration is read.
    if (item->IsCueable())
      for (const auto& [type, position] : iMarkers.value(id)) item->SetCuePosition(type, position);
    QSet<int>& loading = iRequest.ItemsBeingLoaded();
    loading.insert(id);
    try {
      LoadContainerContent(iRequest, id, item, ioCache);
    } catch (...) {
      loading.remove(id);
      throw;
    }
    loading.remove(id);
  }
  const Ref<IPersistentObject> result = item->Save(0)->AsObject();
  result->SetNumber(kEffectiveDuration, item->GetEffectivePlaybackDuration());
  return result;
}

// Detail rows ordered by item, each handed with its item's object; rows of items not in the
// dictionary are skipped.
void ApplyToObjects(ISQLResultSet& iRows, const TItemDict& iItems,
                    const std::function<void(const Ref<IPersistentObject>&, const ISQLResultSet&)>& iApply) {
  while (iRows.Next()) {
    const auto found = iItems.constFind(iRows.GetInt(1));
    if (found != iItems.constEnd()) iApply(*found, iRows);
  }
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

void LoadIcons(const TSQLRequest& iRequest, const QString& iDetailTail, TItemDict& ioItems) {
  const Ref<ISQLResultSet> rows =
      iRequest.Prepare(QStringLiteral("SELECT item, filename, data FROM item_icons ") + iDetailTail)->ExecuteQueryPrepared();
  ApplyToItems(iRequest, *rows, ioItems, [](const Ref<IPlaylistItem>& iItem, const ISQLResultSet& iRow) {
    iItem->SetIconFilename(iRow.GetString(2));
    if (!iRow.IsNull(3)) iItem->GetIconData()->SetBase64String(iRow.GetMemo(3));
  });
}

void LoadAttributes(const TSQLRequest& iRequest, const QString& iDetailTail, const TItemDict& iItems) {
  const Ref<ISQLResultSet> rows =
      iRequest
          .Prepare(QStringLiteral("SELECT item, name, value FROM item_attributes ") + iDetailTail +
                   QStringLiteral(", name {IF SQLite}COLLATE NOCASE{FI}, value"))
          ->ExecuteQueryPrepared();
  ApplyToObjects(*rows, iItems, [](const Ref<IPersistentObject>& iObject, const ISQLResultSet& iRow) {
    iObject->FindOrCreateObject(QStringLiteral("Attributes"))->SetString(iRow.GetString(2), iRow.GetString(3));
  });
}

void LoadCueData(const TSQLRequest& iRequest, const QString& iDetailTail, TItemDict& ioItems) {
  const Ref<ISQLResultSet> rows =
      iRequest.Prepare(QStringLiteral("SELECT item, class, xmldata FROM item_cuedata ") + iDetailTail)->ExecuteQueryPrepared();
  const Ref<IInstanceData> instance = iRequest.Instance();
  ApplyToItems(iRequest, *rows, ioItems, [&instance](const Ref<IPlaylistItem>& iItem, const ISQLResultSet& iRow) {
    const QString classID = iRow.GetString(2);
    if (!iItem->IsCueable() || classID == kContainerMetadataClass) return;
    try {
      const Ref<ICueDataItem> entry = InterfaceCast<ICueDataItem>(
          CreateInstanceByClassID(instance, instance->GetFactory()->GetClasses(ICueDataItem::IID), classID));
      entry->LoadFromXML(CreateXMLDocFromXML(iRow.GetMemo(3))->GetDocumentElement());
      iItem->GetCueData()->Add(entry);
    } catch (const Exception&) {
      // A marker of a class this program does not know, or damaged XML, is left out; the item
      // itself still loads.
    }
  });
}

TItemDict LoadItemsOfTable(TSQLRequest& iRequest, const QString& iIDTable, bool iWithIcons,
                           const Ref<IProgressIndicator>& iProgress) {
  const int count =
      StrToIntOrDefault(iRequest.QueryText(*iRequest.Prepare(QStringLiteral("SELECT COUNT(*) FROM ") + iIDTable)), 0);
  iProgress->SetMax(count);
  iProgress->StartProgress();
  TItemDict result;
  result.reserve(count);
  const QString detailTail = QStringLiteral("WHERE item IN (SELECT idx FROM ") + iIDTable + QStringLiteral(") ORDER BY item");
  const TItemCueMarkers markers = LoadCueMarkers(iRequest, detailTail);
  // Every item this call loads, so that one in many containers is read once. The rows come in the
  // order of their IDs: a container is saved after its content, so the content it shares with the
  // list is mostly read before it, instead of once more on its own.
  TItemDict subItems;
  const Ref<ISQLResultSet> rows =
      iRequest
          .Prepare(QStringLiteral(
                       "SELECT xmldata, title, storage, filename, totalduration, comment, xmltype, type, artist, "
                       "fadeduration, endtype, color, amplification, pitch, tempo, externalid, idx, options, "
                       "level_peak, level_truepeak, level_loudness FROM items WHERE idx IN (SELECT DISTINCT idx FROM ") +
                   iIDTable + QStringLiteral(") ORDER BY idx"))
          ->ExecuteQueryPrepared();
  while (rows->Next()) {
    const int id = rows->GetInt(icIdx);
    if (result.contains(id)) continue;
    const Ref<IPersistentObject> object = LoadRow(iRequest, *rows, markers, subItems, *iProgress);
    result.insert(id, object);
    subItems.insert(id, object);
    iProgress->StepIt();
  }
  if (iWithIcons) LoadIcons(iRequest, detailTail, result);
  LoadAttributes(iRequest, detailTail, result);
  LoadCueData(iRequest, detailTail, result);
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

TItemDict LoadItemDict(TSQLRequest& iRequest, const QString& iIDTable, bool iWithIcons,
                       const Ref<IProgressIndicator>& iProgress) {
  if (!iRequest.Dialect().LoadsItemsFromIDCopy()) return LoadItemsOfTable(iRequest, iIDTable, iWithIcons, iProgress);
  const QString copy = iRequest.CreateTempIDTable(true);
  iRequest.Prepare(QStringLiteral("INSERT INTO ") + copy + QStringLiteral(" SELECT DISTINCT(idx) FROM ") + iIDTable)
      ->ExecuteUpdatePrepared();
  TItemDict result = LoadItemsOfTable(iRequest, copy, iWithIcons, iProgress);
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
  const QString table = iRequest.CreateTempIDTable(false);
  const Ref<ISQLPreparedStatement> insert = iRequest.Prepare(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (idx) VALUES (:id)"));
  insert->SetIntByName(QStringLiteral("id"), id);
  insert->ExecuteUpdatePrepared();
  const TItemDict items = LoadItemDict(iRequest, table, true, EnsureProgressIndicator({}));
  iRequest.DropTempIDTable(table);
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

Ref<IPlaylist> BuildPlaylistFromRows(TSQLRequest& iRequest, ISQLResultSet& iRows, TItemDict* iCache) {
  const Ref<IPlaylist> result = CreatePlaylist(iRequest.Instance());
  TUpdateGuard guard(*result);
  const Ref<TPlaylistItemMetadata> metadata = MakeRef<TPlaylistItemMetadata>(iRequest.Instance());
  while (iRows.Next()) {
    Ref<IPlaylistItem> item;
    if (iRows.IsNull(1)) {
      item = CreatePlaylistItemFromXMLString(iRequest.Instance(), iRows.GetMemo(2));
      RefreshContainerContent(iRequest, item, iCache);
    } else if (iRows.IsNull(2)) {
      item = GetCachedItem(iRequest, iRows.GetInt(1), iCache);
    } else {
      // A library item with changes of its own; the file stays the library's.
      item = CreatePlaylistItemFromXMLString(iRequest.Instance(), iRows.GetMemo(2));
      item->SetDatabaseID(iRows.GetString(1));
      item->SetCustomized(true);
      if (const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(item))
        if (const Ref<IFilePlaylistItem> stored = Supports<IFilePlaylistItem>(GetCachedItem(iRequest, iRows.GetInt(1), iCache)))
          file->SetFilename(stored->GetFilename());
      RefreshContainerContent(iRequest, item, iCache);
    }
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
