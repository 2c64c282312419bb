// Library items written into `items` and their detail rows.
#include "DB/SQL/SQLItemRecords.h"

#include "DB/EDBBackendException.h"
#include "Playlist/ICueData.h"
#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IInlineData.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Playlist/IStreamPlaylistItems.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/ColorText.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Tools/FileTools.h"

#include <QRegularExpression>

namespace {

// The placeholders shared with kInsertItem are bound by BindItemColumns, so a new column has to be
// added to both statements and to that function. UpdateItem binds the remaining :updated and :idx
// itself. The created column is left out on purpose of keeping the first date through later saves.
const QString kUpdateItem = QStringLiteral(
    "UPDATE items SET title=:title, duration=:duration, totalduration=:totalduration, comment=:comment, "
    "xmltype=:xmltype, xmldata=:xmldata, artist=:artist, type=:type, fadeduration=:fadeduration, "
    "endtype=:endtype, color=:color, amplification=:amplification, pitch=:pitch, tempo=:tempo, "
    "externalid=:externalid, storage=:storage, filename=:filename, options=:options, level_peak=:level_peak, "
    "level_truepeak=:level_truepeak, level_loudness=:level_loudness, updated=:updated WHERE idx=:idx");
// The :created placeholder stands in two places, so one bound time fills both created and updated
// and a new item starts with equal values.
const QString kInsertItem = QStringLiteral(
    "INSERT INTO items (title, duration, totalduration, comment, xmltype, xmldata, artist, type, created, updated, "
    "fadeduration, endtype, color, amplification, pitch, tempo, externalid, storage, filename, options, "
    "level_peak, level_truepeak, level_loudness ) VALUES (:title, :duration, :totalduration, :comment, :xmltype, "
    ":xmldata, :artist, :type, :created, :created, :fadeduration, :endtype, :color, :amplification, :pitch, "
    ":tempo, :externalid, :storage, :filename, :options, :level_peak, :level_truepeak, :level_loudness )");

// The caller decides through iStored whether there is a value, because what counts as unset
// differs: zero for pitch, kNoLevel for a level.
void BindFloatOrNull(ISQLPreparedStatement& iStatement, const QString& iName, bool iStored, double iValue) {
  if (iStored)
    iStatement.SetFloatByName(iName, iValue);
  else
    iStatement.SetNullByName(iName, ftFloat);
}

// Empty text becomes NULL, so callers pass an empty QString for a value that is not set.
void BindStringOrNull(ISQLPreparedStatement& iStatement, const QString& iName, const QString& iValue) {
  if (iValue.isEmpty())
    iStatement.SetNullByName(iName, ftString);
  else
    iStatement.SetStringByName(iName, iValue);
}

// The item's XML without what the columns hold; none when nothing else is left.
void BindItemXML(ISQLPreparedStatement& iStatement, IPlaylistItem& iItem) {
  // The filter leaves out what has a column of its own, so that a value is not kept in two places
  // that could drift apart. What counts as left over is child nodes below the root element;
  // without them the column is NULL.
  const Ref<ISXMLDocument> document = CreateXMLDoc();
  const Ref<ISXMLNode> root = iItem.SaveAsXML(document, kItemXMLFilter);
  document->SetDocumentElement(root);
  if (document->GetDocumentElement()->GetChildNodes()->GetCount() == 0)
    iStatement.SetNullByName(QStringLiteral("xmldata"), ftMemo);
  else
    iStatement.SetMemoByName(QStringLiteral("xmldata"), document->GetXML(false));
}

// Storage and file name of a file or stream item: a file lies in a storage ("/storages/<id>/files/
// <path>") or is a URL; any other place cannot be shared through the library.
void BindLocation(ISQLPreparedStatement& iStatement, const Ref<IPlaylistItem>& iItem) {
  static const QRegularExpression kStoragePath(QStringLiteral("^/storages/(\\d+)/files/(.*)$"));
  const QString storage = QStringLiteral("storage");
  const QString filename = QStringLiteral("filename");
  // Both columns are set to NULL first, so every way out of this function leaves both placeholders
  // bound. The branches below then overwrite only what applies, and an item that is neither file
  // nor stream keeps the two NULLs.
  iStatement.SetNullByName(storage, ftInteger);
  iStatement.SetNullByName(filename, ftString);
  if (const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(iItem)) {
    const QString name = file->GetFilename();
    switch (GetFilenameType(name)) {
      // A URL is stored whole in filename with storage left NULL, the same shape a stream gets at
      // the end.
      case ftURL:
        iStatement.SetStringByName(filename, name);
        return;
      case ftLocal: {
        // "/storages/3/files/jingles/a.mp3" gives storage 3 and filename "jingles/a.mp3". A local
        // path of another form throws, and since the binding runs before the statement is
        // executed, nothing of the item has been written by then.
        const QRegularExpressionMatch match = kStoragePath.match(name);
        if (!match.hasMatch()) throw Exception(FormatText(QStringLiteral("Invalid filename: %s"), {name}));
        iStatement.SetIntByName(storage, StrToIntStrict(match.captured(1)));
        iStatement.SetStringByName(filename, match.captured(2));
        return;
      }
      default:
        throw Exception(QStringLiteral("Invalid location type"));
    }
  }
  if (const Ref<IStreamPlaylistItem> stream = Supports<IStreamPlaylistItem>(iItem))
    iStatement.SetStringByName(filename, stream->GetURL());
}

// Only file items have levels; for any other item each level is taken as kNoLevel and its column
// becomes NULL.
void BindLevels(ISQLPreparedStatement& iStatement, const Ref<IPlaylistItem>& iItem) {
  const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(iItem);
  const std::pair<TLevelType, const char*> levels[] = {
      {ltPeak, "level_peak"}, {ltTruePeak, "level_truepeak"}, {ltLoudness, "level_loudness"}};
  for (const auto& [type, column] : levels) {
    // The test is against kNoLevel and not against zero, as zero can be a measured level.
    const float level = file ? file->GetLevel(type) : kNoLevel;
    BindFloatOrNull(iStatement, QString::fromLatin1(column), level > kNoLevel, level);
  }
}

// Every column both the INSERT and the UPDATE of an item write, from the item's getters.
void BindItemColumns(ISQLPreparedStatement& iStatement, const Ref<IPlaylistItem>& iItem) {
  IPlaylistItem& item = *iItem;
  // Fade and amplification are asked only of playable items, pitch and tempo only of cueable ones.
  // For the others zero stands in, which the bindings below turn into NULL.
  const bool playable = item.IsPlayable();
  const bool cueable = item.IsCueable();
  iStatement.SetStringByName(QStringLiteral("title"), item.GetTitle());
  // Two lengths are stored: duration is the effective playback time, totalduration the item's own
  // full duration.
  iStatement.SetFloatByName(QStringLiteral("duration"), item.GetEffectivePlaybackDuration());
  iStatement.SetFloatByName(QStringLiteral("totalduration"), item.GetDuration());
  iStatement.SetMemoByName(QStringLiteral("comment"), item.GetComment());
  iStatement.SetStringByName(QStringLiteral("xmltype"), item.GetObjectClassID());
  BindItemXML(iStatement, item);
  iStatement.SetStringByName(QStringLiteral("artist"), item.GetArtist());
  const TPlaylistItemType type = item.GetItemType();
  // An unknown type is passed as empty text and so ends as NULL, and the colour and options below
  // use the same path for clNone and the empty set.
  BindStringOrNull(iStatement, QStringLiteral("type"), type == pitUnknown ? QString() : TEnum<TPlaylistItemType>::ToKey(type));
  const TTimeValue fade = playable ? item.GetFadeDuration() : 0;
  BindFloatOrNull(iStatement, QStringLiteral("fadeduration"), fade > 0, fade);
  iStatement.SetStringByName(QStringLiteral("endtype"), item.GetEndType());
  BindStringOrNull(iStatement, QStringLiteral("color"), item.GetColor() == clNone ? QString() : ColorToHTML(item.GetColor()));
  const float amplification = playable ? item.GetAmplification() : 0;
  BindFloatOrNull(iStatement, QStringLiteral("amplification"), amplification != 0, amplification);
  const float pitch = cueable ? item.GetPitch() : 0;
  BindFloatOrNull(iStatement, QStringLiteral("pitch"), pitch != 0, pitch);
  const float tempo = cueable ? item.GetTempo() : 0;
  BindFloatOrNull(iStatement, QStringLiteral("tempo"), tempo != 0, tempo);
  BindStringOrNull(iStatement, QStringLiteral("externalid"), item.GetExternalID());
  // This can throw for a file outside the storages, so it has to stay ahead of any execution of
  // the statement.
  BindLocation(iStatement, iItem);
  const TPlaylistItemOptions options = item.GetOptions();
  BindStringOrNull(iStatement, QStringLiteral("options"), options.IsEmpty() ? QString() : TPlaylistItemOptions::ToText(options));
  BindLevels(iStatement, iItem);
}

// The file name decides whether there is an icon row at all; image data without a name is not
// saved. A name without data is stored with NULL data.
void SaveIcon(const TSQLRequest& iRequest, int iID, IPlaylistItem& iItem) {
  const QString filename = iItem.GetIconFilename();
  if (filename.isEmpty()) return;
  const Ref<ISQLPreparedStatement> insert =
      PrepareForItem(iRequest, QStringLiteral("INSERT INTO item_icons (item, filename, data) VALUES (:item, :filename, :data)"), iID);
  insert->SetStringByName(QStringLiteral("filename"), filename);
  const Ref<IInlineData> data = iItem.GetIconData();
  if (data && data->HasData())
    insert->SetMemoByName(QStringLiteral("data"), data->GetBase64String());
  else
    insert->SetNullByName(QStringLiteral("data"), ftMemo);
  insert->ExecuteUpdatePrepared();
}

// One row per name and value pair. The statement is prepared once with the item bound, and each
// pass overwrites name and value before executing again.
void SaveAttributes(const TSQLRequest& iRequest, int iID, IPlaylistItem& iItem) {
  const Ref<IStrings> attributes = iItem.GetAttributes();
  if (attributes->GetCount() == 0) return;
  const Ref<ISQLPreparedStatement> insert =
      PrepareForItem(iRequest, QStringLiteral("INSERT INTO item_attributes (item, name, value) VALUES (:item, :name, :value)"), iID);
  for (int i = 0; i < attributes->GetCount(); ++i) {
    insert->SetStringByName(QStringLiteral("name"), attributes->GetName(i));
    insert->SetStringByName(QStringLiteral("value"), attributes->GetValueFromIndex(i));
    insert->ExecuteUpdatePrepared();
  }
}

void SaveCueMarkers(const TSQLRequest& iRequest, int iID, IPlaylistItem& iItem) {
  // Prepared at the first marker that is set, so an item without markers costs no statement.
  Ref<ISQLPreparedStatement> insert;
  for (int i = 0; i < TEnum<TCuePositionType>::Count(); ++i) {
    const auto type = static_cast<TCuePositionType>(i);
    const TTimeValue position = iItem.GetCuePosition(type);
    // A position of zero or below counts as not set and gets no row.
    if (position <= 0) continue;
    if (!insert)
      insert = PrepareForItem(iRequest, QStringLiteral("INSERT INTO item_cuemarkers (item, type, value) VALUES (:item, :type, :value)"), iID);
    insert->SetStringByName(QStringLiteral("type"), TEnum<TCuePositionType>::ToKey(type));
    insert->SetFloatByName(QStringLiteral("value"), position);
    insert->ExecuteUpdatePrepared();
  }
}

void SaveCueData(const TSQLRequest& iRequest, int iID, IPlaylistItem& iItem) {
  const Ref<ICueData> cueData = iItem.GetCueData();
  // The guard is held until the function returns, so the count and the entries read in the loop
  // belong to the same state of the list.
  TReadGuard guard(*cueData);
  if (cueData->GetCount() == 0) return;
  const Ref<ISQLPreparedStatement> insert =
      PrepareForItem(iRequest, QStringLiteral("INSERT INTO item_cuedata (item, class, xmldata) VALUES (:item, :class, :xmldata)"), iID);
  for (int i = 0; i < cueData->GetCount(); ++i) {
    const Ref<ICueDataItem> entry = cueData->GetItem(i);
    // The class ID is stored beside the XML so that a reader can tell which kind of entry the XML
    // describes.
    insert->SetStringByName(QStringLiteral("class"), entry->GetObjectClassID());
    insert->SetMemoByName(QStringLiteral("xmldata"), entry->GetXML(false));
    insert->ExecuteUpdatePrepared();
  }
}

// One row of the item at its container position: a library item by its ID (a customised one
// with what it changed), any other item with its whole XML.
void BindContentItem(ISQLPreparedStatement& iInsert, IPlaylistItem& iItem) {
  // The database ID separates the cases. Each path binds both subitem and xmldata, because the
  // same statement serves one row after another and a placeholder left alone could carry over the
  // previous item's value.
  const QString databaseID = iItem.GetDatabaseID();
  if (databaseID.isEmpty()) {
    iInsert.SetNullByName(QStringLiteral("subitem"), ftInteger);
    iInsert.SetMemoByName(QStringLiteral("xmldata"), iItem.GetXML(false));
    return;
  }
  iInsert.SetIntByName(QStringLiteral("subitem"), StrToIntStrict(databaseID));
  // A library item that was not customised is stored by reference alone, so later changes to the
  // library item show in the container. A customised one keeps its changes as filtered XML next to
  // the reference.
  if (iItem.GetCustomized())
    iInsert.SetMemoByName(QStringLiteral("xmldata"), iItem.GetFilteredXML(kCustomizedItemFilter));
  else
    iInsert.SetNullByName(QStringLiteral("xmldata"), ftMemo);
}

Ref<IPlaylistItem> ItemFromObject(const TSQLRequest& iRequest, const Ref<IPersistentObject>& iObject) {
  return CreatePlaylistItemFromPersistentObject(iRequest.Instance(), iObject);
}

}  // namespace

// Shared start of the statements that concern one item. The SQL must contain :item; its other
// placeholders are left for the caller to bind before executing.
Ref<ISQLPreparedStatement> PrepareForItem(const TSQLRequest& iRequest, const QString& iSQL, int iID) {
  const Ref<ISQLPreparedStatement> statement = iRequest.Prepare(iSQL);
  statement->SetIntByName(QStringLiteral("item"), iID);
  return statement;
}

// Only adds rows, so the caller must have cleared older content of the item. Positions run from
// iOffset without gaps: offset 0 and three items give 0, 1 and 2. An empty playlist writes
// nothing.
void SaveContainerContent(TSQLRequest& iRequest, int iID, const Ref<IPlaylist>& iPlaylist, int iOffset) {
  TReadGuard guard(*iPlaylist);
  if (iPlaylist->GetCount() == 0) return;
  const Ref<ISQLPreparedStatement> insert = PrepareForItem(
      iRequest, QStringLiteral("INSERT INTO item_containercontent (item, pos, subitem, xmldata) VALUES (:item, :pos, :subitem, :xmldata)"), iID);
  for (int i = 0; i < iPlaylist->GetCount(); ++i) {
    insert->SetIntByName(QStringLiteral("pos"), iOffset + i);
    BindContentItem(*insert, *iPlaylist->GetItem(i));
    insert->ExecuteUpdatePrepared();
  }
}

// Writes the detail rows of an item whose main row exists already. It only inserts: InsertItem
// calls it with a fresh ID, and UpdateItem clears the detail tables first, otherwise rows would
// double.
void SaveItemDetails(TSQLRequest& iRequest, int iID, const Ref<IPlaylistItem>& iItem) {
  SaveIcon(iRequest, iID, *iItem);
  SaveAttributes(iRequest, iID, *iItem);
  if (iItem->IsCueable()) {
    SaveCueMarkers(iRequest, iID, *iItem);
    SaveCueData(iRequest, iID, *iItem);
  }
  if (const Ref<IContainerLikePlaylistItem> container = Supports<IContainerLikePlaylistItem>(iItem)) {
    SaveContainerContent(iRequest, iID, container->GetPlaylist(), 0);
  } else if (const Ref<IRegionContainerPlaylistItem> regions = Supports<IRegionContainerPlaylistItem>(iItem)) {
    if (const Ref<IPlaylistItem> filler = regions->GetFiller()) {
      // The filler is a single item, and wrapping it in a temporary playlist lets it go through
      // the same code as the regions. It lands at position 0, which no region uses since they
      // count from 1.
      const Ref<IPlaylist> fillerList = CreateTemporaryPlaylist(iRequest.Instance());
      fillerList->Add(filler);
      SaveContainerContent(iRequest, iID, fillerList, 0);
    }
    // Every region has its own block of positions in the one table: the third item of region 2
    // lies at 2 * kRegionContentPositions + 2. The position alone therefore tells region and
    // order, as long as a region holds no more than kRegionContentPositions items.
    for (int region = 1; region <= kLastContainerRegion; ++region)
      if (regions->HasContent(static_cast<std::uint8_t>(region)))
        SaveContainerContent(iRequest, iID, regions->GetContent(static_cast<std::uint8_t>(region)), region * kRegionContentPositions);
  }
}

// The upload is turned into a playlist item first, so the columns come from the item's getters and
// not from the raw JSON. The main row must be written before the details, because they need the ID
// it is given, which is also the result.
int InsertItem(TSQLRequest& iRequest, const Ref<IPersistentObject>& iItem) {
  const Ref<IPlaylistItem> item = ItemFromObject(iRequest, iItem);
  const Ref<ISQLPreparedStatement> insert = iRequest.PrepareInsert(kInsertItem);
  BindItemColumns(*insert, item);
  insert->SetTimestampByName(QStringLiteral("created"), iRequest.Instance()->FakeNow());
  const int id = iRequest.ExecuteInsert(*insert);
  SaveItemDetails(iRequest, id, item);
  return id;
}

// Replaces the whole item: whatever the upload lacks is cleared, not kept. An upload without an
// icon, for instance, removes the stored one. Bulk updates and the single PUT both end here.
void UpdateItem(TSQLRequest& iRequest, int iID, const Ref<IPersistentObject>& iItem) {
  const Ref<IPlaylistItem> item = ItemFromObject(iRequest, iItem);
  const Ref<ISQLPreparedStatement> update = iRequest.Prepare(kUpdateItem);
  BindItemColumns(*update, item);
  update->SetTimestampByName(QStringLiteral("updated"), iRequest.Instance()->FakeNow());
  update->SetIntByName(QStringLiteral("idx"), iID);
  // Detail rows of an item that does not exist would be rows of nothing.
  if (update->ExecuteUpdatePrepared() == 0) throw EDBBackendException404(QStringLiteral("The requested resource was not found."));
  // These are the tables SaveItemDetails fills again. Folders, restrictions and campaigns are not
  // among them and survive an update. The table name is put in as text, since a placeholder can
  // stand only for a value, and it comes from this fixed list.
  for (const char* table : {"item_containercontent", "item_attributes", "item_cuemarkers", "item_cuedata", "item_icons"})
    PrepareForItem(iRequest, QStringLiteral("DELETE FROM %1 WHERE item=:item").arg(QLatin1String(table)), iID)->ExecuteUpdatePrepared();
  SaveItemDetails(iRequest, iID, item);
}
