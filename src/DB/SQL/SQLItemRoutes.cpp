// Items: creation and the bulk operations on the list, single items by ID, and an item's folders
// and restrictions.
#include "DB/SQL/SQLItemRecords.h"
#include "DB/SQL/TSQLRoute.h"

#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/TEnum.h"

namespace {

// Writes one type to each item the request lists. The level is checked here because ChangeItems
// hands over before its own check. An item without a known type has NULL in the column, never a
// key for pitUnknown, which matches what BindItemColumns writes.
Ref<IPersistentStorage> SetTypeOfItems(TSQLRequest& iRequest) {
  iRequest.RequireUserLevel({}, ulManager);
  const Ref<ISQLPreparedStatement> update = iRequest.Prepare(QStringLiteral("UPDATE items SET type=:type WHERE idx=:item"));
  const TPlaylistItemType type = TEnum<TPlaylistItemType>::FromKey(iRequest.Param(QStringLiteral("settype")), pitUnknown);
  if (type == pitUnknown)
    update->SetNullByName(QStringLiteral("type"), ftString);
  else
    update->SetStringByName(QStringLiteral("type"), TEnum<TPlaylistItemType>::ToKey(type));
  // The type is bound once above and holds for the whole run; :item is left open for this call to
  // fill per ID.
  iRequest.ExecuteForEachItemID(*update);
  return {};
}

// Bulk form of ReplaceItem: each array element is a full item that names its own row in
// DatabaseID, since the path carries no ID. UpdateItem throws for an ID without a row, which ends
// the loop at that element.
Ref<IPersistentStorage> UpdateItems(TSQLRequest& iRequest) {
  const Ref<IPersistentArray> items = iRequest.UploadArray();
  for (int i = 0; i < items->GetCount(); ++i) {
    const Ref<IPersistentObject> item = items->GetItem(i)->AsObject();
    UpdateItem(iRequest, StrToIntStrict(item->FindString(QStringLiteral("DatabaseID"), {})), item);
  }
  return {};
}

// The operation is chosen by the parameters and the kind of upload.
Ref<IPersistentStorage> ChangeItems(TSQLRequest& iRequest) {
  // The order of the tests matters: this flag wins over settype, and both win over the upload.
  // Folder links need only the folder manager level, so this branch must come before the manager
  // check further down.
  if (iRequest.Flag(QStringLiteral("deletefromallfolders"))) {
    iRequest.RequireUserLevel({}, ulFolderManager);
    iRequest.ExecuteForEachItemID(*iRequest.Prepare(QStringLiteral("DELETE FROM item_folders WHERE item=:item")));
    return {};
  }
  // An empty settype counts as absent and falls through to the upload.
  if (!iRequest.Param(QStringLiteral("settype")).isEmpty()) return SetTypeOfItems(iRequest);
  iRequest.RequireUserLevel({}, ulManager);
  // An array updates existing items, while anything else is taken as one object to insert. Only
  // the insert answers with a value, the new ID as text, because the client cannot know it
  // otherwise.
  if (iRequest.Upload() && iRequest.Upload()->GetType() == ptArray) return UpdateItems(iRequest);
  return CreatePersistentString(QString::number(InsertItem(iRequest, iRequest.UploadObject())));
}

// A lookup by external ID is refused before the path is read, so such a request gets the upgrade
// message whether or not it also carries an ID.
Ref<IPersistentStorage> GetItem(TSQLRequest& iRequest) {
  if (!iRequest.Param(QStringLiteral("externalid")).isEmpty())
    throw Exception(QStringLiteral("Protocol error, please upgrade client"));
  return LoadItemByID(iRequest, iRequest.PathArg(1))->Save(0);
}

// The ID in the path decides which row is written; a DatabaseID inside the upload is not consulted
// here.
Ref<IPersistentStorage> ReplaceItem(TSQLRequest& iRequest) {
  UpdateItem(iRequest, iRequest.PathInt(1), iRequest.UploadObject());
  return {};
}

// Everything that refers to the item goes with it: the client hears what was deleted.
Ref<IPersistentStorage> DeleteItem(TSQLRequest& iRequest) {
  // The item must be loaded and saved before the first DELETE, as its detail rows are gone
  // afterwards and the answer could no longer be built.
  const Ref<IPersistentStorage> result = LoadItemByID(iRequest, iRequest.PathArg(1))->Save(0);
  const int id = iRequest.PathInt(1);
  // The row in items goes last, after the rows that point to it. An item can be referred to in two
  // roles, so some tables appear twice: item_containercontent loses the item's own content and
  // also its place inside other containers, while a campaign of another item that uses this one as
  // reminder stays and only has its reminder cleared.
  for (const char* sql : {"DELETE FROM playlist WHERE item=:item", "DELETE FROM item_folders WHERE item=:item",
                          "DELETE FROM item_attributes WHERE item=:item", "DELETE FROM item_cuemarkers WHERE item=:item",
                          "DELETE FROM item_cuedata WHERE item=:item", "DELETE FROM item_restrictions WHERE item=:item",
                          "DELETE FROM item_campaign_entries WHERE item=:item",
                          "DELETE FROM item_campaign_stations WHERE item=:item",
                          "DELETE FROM item_campaign_regions WHERE item=:item", "DELETE FROM item_campaigns WHERE item=:item",
                          "UPDATE item_campaigns SET reminder=NULL WHERE reminder=:item",
                          "DELETE FROM item_containercontent WHERE item=:item",
                          "DELETE FROM item_containercontent WHERE subitem=:item", "DELETE FROM item_icons WHERE item=:item",
                          "DELETE FROM playlistlog WHERE item=:item", "DELETE FROM items WHERE idx=:item"})
    PrepareForItem(iRequest, QString::fromLatin1(sql), id)->ExecuteUpdatePrepared();
  return result;
}

// Folder IDs are returned as strings, a form ReplaceItemFolders accepts back. An item in no folder
// gives an empty array.
Ref<IPersistentStorage> ItemFolders(TSQLRequest& iRequest) {
  const Ref<ISQLResultSet> rows =
      PrepareForItem(iRequest, QStringLiteral("SELECT folder FROM item_folders WHERE item=:item"), iRequest.PathInt(1))
          ->ExecuteQueryPrepared();
  const Ref<IPersistentArray> result = CreatePersistentArray();
  while (rows->Next()) result->AddString(rows->GetString(1));
  return result;
}

// The upload is the complete new set: the old links are removed first, so an empty array leaves
// the item in no folder.
Ref<IPersistentStorage> ReplaceItemFolders(TSQLRequest& iRequest) {
  const int id = iRequest.PathInt(1);
  PrepareForItem(iRequest, QStringLiteral("DELETE FROM item_folders WHERE item=:item"), id)->ExecuteUpdatePrepared();
  // Prepared once with the item bound; each pass of the loop changes only :folder.
  const Ref<ISQLPreparedStatement> insert =
      PrepareForItem(iRequest, QStringLiteral("INSERT INTO item_folders (item, folder) VALUES (:item, :folder)"), id);
  const Ref<IPersistentArray> folders = iRequest.UploadArray();
  for (int i = 0; i < folders->GetCount(); ++i) {
    const Ref<IPersistentStorage> folder = folders->GetItem(i);
    // An element may be a JSON string or a number: "12" is read by its value and 12 by its JSON
    // text, and both arrive as the integer 12.
    insert->SetIntByName(QStringLiteral("folder"),
                         StrToIntStrict(folder->GetType() == ptString ? folder->AsString()->GetValue() : folder->AsJSon()));
    insert->ExecuteUpdatePrepared();
  }
  return {};
}

// Restrictions are kept per item and station, so the answer holds for the station of the request
// only. A limit that is NULL is left out of the object, and with no row at all the object is
// empty, which a client reads as unrestricted.
Ref<IPersistentStorage> ItemRestrictions(TSQLRequest& iRequest) {
  const Ref<ISQLPreparedStatement> query = PrepareForItem(
      iRequest, QStringLiteral("SELECT hours, not_before, not_after FROM item_restrictions WHERE item=:item AND station=:station"),
      iRequest.PathInt(1));
  query->SetIntByName(QStringLiteral("station"), iRequest.StationNumber());
  const Ref<IPersistentObject> result = CreatePersistentObject();
  const Ref<ISQLResultSet> rows = query->ExecuteQueryPrepared();
  // Only the first row is used; ReplaceItemRestrictions deletes before it inserts and so writes a
  // single row per item and station.
  if (!rows->First()) return result;
  if (!rows->IsNull(1)) result->SetString(QStringLiteral("Hours"), rows->GetString(1));
  if (!rows->IsNull(2)) result->SetString(QStringLiteral("NotBefore"), DateTimeToISO(rows->GetTimestamp(2), true));
  if (!rows->IsNull(3)) result->SetString(QStringLiteral("NotAfter"), DateTimeToISO(rows->GetTimestamp(3), true));
  return result;
}

// An empty text means no limit on that side and is stored as NULL, which ItemRestrictions then
// omits.
void BindRestrictionTime(ISQLPreparedStatement& iInsert, const QString& iName, const QString& iText) {
  if (iText.isEmpty())
    iInsert.SetNullByName(iName, ftDateTime);
  else
    iInsert.SetTimestampByName(iName, ISOToDateTime(iText, 0));
}

// No upload, or one with nothing set, lifts the item's restriction for the station.
Ref<IPersistentStorage> ReplaceItemRestrictions(TSQLRequest& iRequest) {
  const int id = iRequest.PathInt(1);
  // The old row goes before the upload is looked at, so each early return below leaves the station
  // without a restriction. Rows of other stations are not touched.
  const Ref<ISQLPreparedStatement> remove =
      PrepareForItem(iRequest, QStringLiteral("DELETE FROM item_restrictions WHERE item=:item AND station=:station"), id);
  remove->SetIntByName(QStringLiteral("station"), iRequest.StationNumber());
  remove->ExecuteUpdatePrepared();
  const Ref<IPersistentStorage> upload = iRequest.Upload();
  if (!upload || upload->GetType() != ptObject) return {};
  const Ref<IPersistentObject> restriction = upload->AsObject();
  const QString hours = restriction->FindString(QStringLiteral("Hours"), {});
  const QString notBefore = restriction->FindString(QStringLiteral("NotBefore"), {});
  const QString notAfter = restriction->FindString(QStringLiteral("NotAfter"), {});
  // A row is worth storing as soon as one limit is set. With only NotAfter given, for example,
  // hours and not_before become NULL and not_after holds the time.
  if (hours.isEmpty() && notBefore.isEmpty() && notAfter.isEmpty()) return {};
  const Ref<ISQLPreparedStatement> insert = PrepareForItem(
      iRequest,
      QStringLiteral("INSERT INTO item_restrictions (item, station, hours, not_before, not_after) VALUES (:item, :station, "
                     ":hours, :not_before, :not_after)"),
      id);
  insert->SetIntByName(QStringLiteral("station"), iRequest.StationNumber());
  if (hours.isEmpty())
    insert->SetNullByName(QStringLiteral("hours"), ftString);
  else
    insert->SetStringByName(QStringLiteral("hours"), hours);
  BindRestrictionTime(*insert, QStringLiteral("not_before"), notBefore);
  BindRestrictionTime(*insert, QStringLiteral("not_after"), notAfter);
  insert->ExecuteUpdatePrepared();
  return {};
}

}  // namespace

std::vector<TSQLRoute> SQLItemRoutes() {
  using A = TSQLRouteAccess;
  // The first group of each pattern is what the handlers read as PathArg(1) or PathInt(1):
  // "/items/42/folders" yields 42. Patterns ending right after the number do not match the longer
  // folder and restriction paths. For GET the number is optional, so "/items/" reaches GetItem
  // too. The restrictions PUT declares no upload kind because a missing upload is a valid way to
  // lift a restriction, and it asks for rights on the request's station because its row belongs to
  // that station.
  return {
      SQLItemQueryRoute(),
      // Who may do what depends on the operation the parameters choose.
      {"POST", "^/items$", A::Open, ulReadOnly, {}, ChangeItems},
      {"GET", "^/items/(\\d+)?$", A::Open, ulReadOnly, {}, GetItem},
      {"PUT", "^/items/(\\d+)$", A::General, ulManager, ptObject, ReplaceItem},
      {"DELETE", "^/items/(\\d+)$", A::General, ulManager, {}, DeleteItem},
      {"GET", "^/items/(\\S+)/folders$", A::Open, ulReadOnly, {}, ItemFolders},
      {"PUT", "^/items/(\\S+)/folders$", A::General, ulFolderManager, ptArray, ReplaceItemFolders},
      {"GET", "^/items/(\\S+)/restrictions$", A::Open, ulReadOnly, {}, ItemRestrictions},
      {"PUT", "^/items/(\\S+)/restrictions$", A::RequestStation, ulManager, {}, ReplaceItemRestrictions},
  };
}
