// Ping, global and station settings, stations, storages and sub-playlists.
#include "DB/SQL/TSQLRoute.h"

#include "DB/EDBBackendException.h"
#include "DB/EInvalidRequest.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/TStringsAdapter.h"

namespace {

// The master playlist has no row among the sub-playlists; its target duration is a global setting.
const QString kMasterTargetDuration = QStringLiteral("MasterPlaylistTargetDuration");
// Fallback for ListSubPlaylists, used when the stored setting is missing or does not parse as a
// number.
constexpr int kDefaultMasterTargetDuration = 3600;

// Stores a setting without relying on a dialect's own upsert: the UPDATE runs first, and the
// INSERT follows only when no row was changed. The first store of a name therefore updates 0 rows
// and inserts one; a later store updates that row and returns early. StoreGlobalSetting and
// ReplaceSubPlaylists both write through here.
void StoreConfigValue(const TSQLRequest& iRequest, const QString& iName, const QString& iValue) {
  const Ref<ISQLPreparedStatement> update =
      iRequest.Prepare(QStringLiteral("UPDATE config SET value=:value WHERE name=:name"));
  update->SetStringByName(QStringLiteral("name"), iName);
  update->SetMemoByName(QStringLiteral("value"), iValue);
  // A count above zero means the name already had its row; going on to the INSERT would add a
  // second one for the same name.
  if (update->ExecuteUpdatePrepared() > 0) return;
  const Ref<ISQLPreparedStatement> insert =
      iRequest.Prepare(QStringLiteral("INSERT INTO config (name, value) VALUES (:name, :value)"));
  insert->SetStringByName(QStringLiteral("name"), iName);
  insert->SetMemoByName(QStringLiteral("value"), iValue);
  insert->ExecuteUpdatePrepared();
}

// The global setting's value; empty when it is not stored.
QString ConfigValue(const TSQLRequest& iRequest, const QString& iName) {
  const Ref<ISQLPreparedStatement> statement = iRequest.Prepare(QStringLiteral("SELECT value FROM config WHERE name=:name"));
  statement->SetStringByName(QStringLiteral("name"), iName);
  return iRequest.QueryText(*statement);
}

// PathArg(1) is the first capture group of the route's pattern, the text after "/config/". A name
// that is not stored answers an empty string, not a 404 as GetStorage does.
Ref<IPersistentStorage> GlobalSetting(TSQLRequest& iRequest) {
  return CreatePersistentString(ConfigValue(iRequest, iRequest.PathArg(1)));
}

// The setting's name comes from the upload's member name, not from the path: {"Language": "de"}
// writes the row Language with the value de. The answer carries no document.
Ref<IPersistentStorage> StoreGlobalSetting(TSQLRequest& iRequest) {
  const Ref<IPersistentObject> upload = iRequest.UploadObject();
  const Ref<IStrings> names = MakeRef<TStringsAdapter>();
  upload->GetNames(names);
  // One setting per request: the first member; an empty object names none.
  if (names->GetCount() == 0) throw Exception(QStringLiteral("Invalid upload document type"));
  StoreConfigValue(iRequest, names->GetItem(0), upload->FindString(names->GetItem(0), {}));
  return {};
}

// Keys go out as text, although idx is a number in the table; CreateStation answers in the same
// form.
Ref<IPersistentStorage> ListStations(TSQLRequest& iRequest) {
  const Ref<IPersistentArray> result = CreatePersistentArray();
  const Ref<ISQLResultSet> rows =
      iRequest.Prepare(QStringLiteral("SELECT idx, name FROM stations ORDER BY idx"))->ExecuteQueryPrepared();
  // Result columns count from 1 in the order of the SELECT list, so 1 is idx and 2 is name.
  // Changing that list means changing these numbers.
  while (rows->Next())
    result->AddObject()->SetString(QStringLiteral("ID"), rows->GetString(1))->SetString(QStringLiteral("Name"),
                                                                                       rows->GetString(2));
  return result;
}

// Answers with the new station's key and name, so the client can address it without listing the
// stations again. The name is read once, which keeps the row and the answer equal.
Ref<IPersistentStorage> CreateStation(TSQLRequest& iRequest) {
  const QString name = iRequest.UploadObject()->FindString(QStringLiteral("Name"), {});
  // PrepareInsert and ExecuteInsert belong together: the pair yields the key of the new row, which
  // dialects report in different ways. A plain Prepare is used where no key is needed.
  const Ref<ISQLPreparedStatement> insert = iRequest.PrepareInsert(QStringLiteral("INSERT INTO stations (name) VALUES (:name)"));
  insert->SetStringByName(QStringLiteral("name"), name);
  const int id = iRequest.ExecuteInsert(*insert);
  return CreatePersistentObject()
      ->SetString(QStringLiteral("ID"), QString::number(id))
      ->SetString(QStringLiteral("Name"), name);
}

// Only the name changes; the key in the path stays, and so do the rows of other tables that refer
// to it. A missing Name is written as an empty text.
Ref<IPersistentStorage> RenameStation(TSQLRequest& iRequest) {
  const Ref<ISQLPreparedStatement> update = iRequest.Prepare(QStringLiteral("UPDATE stations SET name=:name WHERE idx=:idx"));
  update->SetStringByName(QStringLiteral("name"), iRequest.UploadObject()->FindString(QStringLiteral("Name"), {}));
  update->SetIntByName(QStringLiteral("idx"), iRequest.PathInt(1));
  update->ExecuteUpdatePrepared();
  return {};
}

// Removes the station's rows table by table and then the station. A new table with a station
// column belongs in the list below, or its rows would outlive the station they refer to.
Ref<IPersistentStorage> DeleteStation(TSQLRequest& iRequest) {
  const int station = iRequest.PathInt(1);
  // Every table with rows of a station, children before the station itself.
  static const char* const kStationTables[] = {
      "folder_config", "template_assignment", "musictemplate_assignment", "transitiontemplate_assignment",
      "playlistlog",   "playlist_info",       "playlist_attributes",      "playlist",
      "item_restrictions", "item_campaign_stations", "station_config"};
  for (const char* table : kStationTables) {
    // A table name cannot be a bound parameter, so it is put into the text from the fixed list
    // above; the station number is bound as usual.
    const Ref<ISQLPreparedStatement> statement =
        iRequest.Prepare(QStringLiteral("DELETE FROM %1 WHERE station=:station").arg(QLatin1String(table)));
    statement->SetIntByName(QStringLiteral("station"), station);
    statement->ExecuteUpdatePrepared();
  }
  // The station's own table is keyed by idx instead of station, so it does not fit the loop and
  // gets its own statement, after the rows that refer to it are gone.
  const Ref<ISQLPreparedStatement> statement = iRequest.Prepare(QStringLiteral("DELETE FROM stations WHERE idx=:station"));
  statement->SetIntByName(QStringLiteral("station"), station);
  statement->ExecuteUpdatePrepared();
  return {};
}

// QuerySettings builds the answer from name and value rows. The other queries handed to it, for
// the global and the folder settings, select the same two columns in the same order.
Ref<IPersistentStorage> StationSettings(TSQLRequest& iRequest) {
  const Ref<ISQLPreparedStatement> statement =
      iRequest.Prepare(QStringLiteral("SELECT name, value FROM station_config WHERE station=:station"));
  statement->SetIntByName(QStringLiteral("station"), iRequest.PathInt(1));
  return iRequest.QuerySettings(*statement);
}

// The path has two captures: for /stations/3/config/Volume, PathInt(1) is 3 and PathArg(2) is
// Volume. The name pattern also takes slashes, so /stations/3/config/a/b asks for the setting a/b.
Ref<IPersistentStorage> StationSetting(TSQLRequest& iRequest) {
  const Ref<ISQLPreparedStatement> statement =
      iRequest.Prepare(QStringLiteral("SELECT value FROM station_config WHERE station=:station AND name=:name"));
  statement->SetIntByName(QStringLiteral("station"), iRequest.PathInt(1));
  statement->SetStringByName(QStringLiteral("name"), iRequest.PathArg(2));
  return CreatePersistentString(iRequest.QueryText(*statement));
}

// Replaces one setting by deleting its row and inserting the new value. The station is checked
// first, before any row is touched, so that no settings are written for a station that does not
// exist.
Ref<IPersistentStorage> StoreStationSetting(TSQLRequest& iRequest) {
  const int station = iRequest.PathInt(1);
  iRequest.RequireExistingStation(station);
  const QString value = iRequest.Upload()->AsString()->GetValue();
  const Ref<ISQLPreparedStatement> remove =
      iRequest.Prepare(QStringLiteral("DELETE FROM station_config WHERE station=:station AND name=:name"));
  remove->SetIntByName(QStringLiteral("station"), station);
  remove->SetStringByName(QStringLiteral("name"), iRequest.PathArg(2));
  remove->ExecuteUpdatePrepared();
  // An empty value is kept as no row at all. StationSetting still answers an empty string for it,
  // while StationSettings no longer lists the name.
  if (value.isEmpty()) return {};
  const Ref<ISQLPreparedStatement> insert = iRequest.Prepare(
      QStringLiteral("INSERT INTO station_config (station, name, value) VALUES (:station, :name, :value)"));
  insert->SetIntByName(QStringLiteral("station"), station);
  insert->SetStringByName(QStringLiteral("name"), iRequest.PathArg(2));
  insert->SetMemoByName(QStringLiteral("value"), value);
  insert->ExecuteUpdatePrepared();
  return {};
}

// Shared by the list and the single lookup, which append their own WHERE and ORDER BY, each
// starting with a space. The sub-query counts the items per storage, so an unused storage still
// appears, with 0. StorageObject reads these columns by position; keep both in step.
const QString kStorageQuery = QStringLiteral(
    "SELECT s.idx, s.name, s.description, s.defaultLocation,  (SELECT COUNT(*) FROM items WHERE storage=s.idx) "
    "FROM storages s");

// Expects the result set to stand on a row already, through Next or First. The item count goes out
// as a number, the key as text.
Ref<IPersistentObject> StorageObject(const ISQLResultSet& iRow) {
  return CreatePersistentObject()
      ->SetString(QStringLiteral("ID"), iRow.GetString(1))
      ->SetString(QStringLiteral("Name"), iRow.GetString(2))
      ->SetString(QStringLiteral("Description"), iRow.GetString(3))
      ->SetString(QStringLiteral("DefaultLocation"), iRow.GetString(4))
      ->SetInteger(QStringLiteral("ItemCount"), iRow.GetInt(5));
}

Ref<IPersistentStorage> ListStorages(TSQLRequest& iRequest) {
  const Ref<IPersistentArray> result = CreatePersistentArray();
  const Ref<ISQLResultSet> rows = iRequest.Prepare(kStorageQuery + QStringLiteral(" ORDER BY s.idx"))->ExecuteQueryPrepared();
  while (rows->Next()) result->Add(StorageObject(*rows));
  return result;
}

// Binds the three fields that the INSERT and the UPDATE have in common, so both statements must
// use these parameter names. A member missing from the upload is bound as empty text.
void BindStorageFields(ISQLPreparedStatement& iStatement, const Ref<IPersistentObject>& iUpload) {
  iStatement.SetStringByName(QStringLiteral("name"), iUpload->FindString(QStringLiteral("Name"), {}));
  iStatement.SetStringByName(QStringLiteral("description"), iUpload->FindString(QStringLiteral("Description"), {}));
  iStatement.SetStringByName(QStringLiteral("defaultLocation"),
                             iUpload->FindString(QStringLiteral("DefaultLocation"), {}));
}

// Only three members reach the table, but the merged answer returns the whole upload. The ID is
// set after the merge, so the key from the database takes the place of one sent by the client.
Ref<IPersistentStorage> CreateStorage(TSQLRequest& iRequest) {
  const Ref<IPersistentObject> upload = iRequest.UploadObject();
  const Ref<ISQLPreparedStatement> insert = iRequest.PrepareInsert(QStringLiteral(
      "INSERT INTO storages (name, description, defaultLocation) VALUES (:name, :description, :defaultLocation)"));
  BindStorageFields(*insert, upload);
  const int id = iRequest.ExecuteInsert(*insert);
  // The caller's upload stays as it was; the answer is a copy with the new key.
  return CreatePersistentObject()->Merge(upload)->SetString(QStringLiteral("ID"), QString::number(id));
}

Ref<IPersistentStorage> GetStorage(TSQLRequest& iRequest) {
  const Ref<ISQLPreparedStatement> statement =
      iRequest.Prepare(kStorageQuery + QStringLiteral(" WHERE s.idx=:idx ORDER BY s.idx"));
  statement->SetIntByName(QStringLiteral("idx"), iRequest.PathInt(1));
  const Ref<ISQLResultSet> rows = statement->ExecuteQueryPrepared();
  // First both moves to the row and tells whether there is one; it has to come before
  // StorageObject reads any column.
  if (!rows->First()) throw EDBBackendException404(QStringLiteral("The requested resource was not found."));
  return StorageObject(*rows);
}

// Replaces all three fields at once: an upload with only a Name also empties the description and
// the default location, because BindStorageFields binds missing members as empty text.
Ref<IPersistentStorage> UpdateStorage(TSQLRequest& iRequest) {
  const Ref<ISQLPreparedStatement> update = iRequest.Prepare(QStringLiteral(
      "UPDATE storages SET name=:name, description=:description, defaultLocation=:defaultLocation WHERE idx=:idx"));
  BindStorageFields(*update, iRequest.UploadObject());
  update->SetIntByName(QStringLiteral("idx"), iRequest.PathInt(1));
  update->ExecuteUpdatePrepared();
  return {};
}

// Items refer to their storage by number, so a storage that still holds items is refused and its
// row stays.
Ref<IPersistentStorage> DeleteStorage(TSQLRequest& iRequest) {
  const int storage = iRequest.PathInt(1);
  const Ref<ISQLPreparedStatement> count = iRequest.Prepare(QStringLiteral("SELECT COUNT(*) FROM items WHERE storage=:storage"));
  count->SetIntByName(QStringLiteral("storage"), storage);
  // COUNT(*) returns one row even when nothing matches, so an unused storage gives "0" and passes,
  // while "12" raises before the DELETE is prepared.
  if (StrToIntOrDefault(iRequest.QueryText(*count), 0) > 0)
    throw EInvalidRequest(Translate("The storage cannot be removed because it is in use."));
  const Ref<ISQLPreparedStatement> remove = iRequest.Prepare(QStringLiteral("DELETE FROM storages WHERE idx=:storage"));
  remove->SetIntByName(QStringLiteral("storage"), storage);
  remove->ExecuteUpdatePrepared();
  return {};
}

// Lists the master playlist first and the stored sub-playlists after it by idx.
// ReplaceSubPlaylists expects the same layout, so a client can change this answer and send it
// back.
Ref<IPersistentStorage> ListSubPlaylists(TSQLRequest& iRequest) {
  const Ref<IPersistentArray> result = CreatePersistentArray();
  // The master entry is put together here: its name is translated and its group is empty. A stored
  // setting of "1800" gives 1800, a missing one gives 3600.
  result->AddObject()
      ->SetString(QStringLiteral("Name"), Translate("Master Playlist"))
      ->SetString(QStringLiteral("Group"), {})
      ->SetInteger(QStringLiteral("TargetDuration"),
                   StrToIntOrDefault(ConfigValue(iRequest, kMasterTargetDuration), kDefaultMasterTargetDuration));
  const Ref<ISQLResultSet> rows =
      iRequest.Prepare(QStringLiteral("SELECT idx, name, groupname, target_duration FROM subplaylists ORDER BY idx"))
          ->ExecuteQueryPrepared();
  // Column 1, idx, serves only for the order and is not sent; the position in the array takes its
  // place.
  while (rows->Next())
    result->AddObject()
        ->SetString(QStringLiteral("Name"), rows->GetString(2))
        ->SetString(QStringLiteral("Group"), rows->GetString(3))
        ->SetInteger(QStringLiteral("TargetDuration"), rows->GetInt(4));
  return result;
}

// The upload replaces the whole list: a sub-playlist left out of it is gone afterwards. The check
// for an empty array stands before the DELETE, so such an upload leaves the stored rows alone.
Ref<IPersistentStorage> ReplaceSubPlaylists(TSQLRequest& iRequest) {
  const Ref<IPersistentArray> upload = iRequest.Upload()->AsArray();
  // The first element is the master playlist, which has no row of its own.
  if (upload->GetCount() == 0) throw Exception(QStringLiteral("Invalid upload document type"));
  iRequest.Prepare(QStringLiteral("DELETE FROM subplaylists"))->ExecuteUpdatePrepared();
  // Prepared once and run for each element. Every parameter is bound again in each pass, so no
  // value carries over from the element before.
  const Ref<ISQLPreparedStatement> insert = iRequest.Prepare(QStringLiteral(
      "INSERT INTO subplaylists (idx, name, groupname, target_duration) VALUES (:idx, :name, :groupname, :target_duration)"));
  // Position becomes key: [master, A, B] stores A with idx 1 and B with idx 2. Reordering the
  // upload thus renumbers the rows.
  for (int i = 1; i < upload->GetCount(); ++i) {
    const Ref<IPersistentObject> element = upload->GetItem(i)->AsObject();
    insert->SetIntByName(QStringLiteral("idx"), i);
    insert->SetStringByName(QStringLiteral("name"), element->FindString(QStringLiteral("Name"), {}));
    insert->SetStringByName(QStringLiteral("groupname"), element->FindString(QStringLiteral("Group"), {}));
    insert->SetIntByName(QStringLiteral("target_duration"), UploadInt32(element, QStringLiteral("TargetDuration")));
    insert->ExecuteUpdatePrepared();
  }
  // Of the first element only the target duration is kept, as the global setting that
  // ListSubPlaylists reads; its name and group are not stored.
  StoreConfigValue(iRequest, kMasterTargetDuration,
                   QString::number(UploadInt32(upload->GetItem(0)->AsObject(), QStringLiteral("TargetDuration"))));
  return {};
}

}  // namespace

// Each entry gives the HTTP method, the path pattern, the access rule, the user level, the upload
// type and the handler. The reads are open at the read-only level; the writes ask for an
// administrator.
std::vector<TSQLRoute> SQLConfigRoutes() {
  using A = TSQLRouteAccess;
  // The capture groups are what handlers read through PathArg and PathInt, counted from 1, so a
  // changed pattern can shift a handler's arguments. The end anchor keeps "/config" and
  // "/config/name" apart.
  return {
      {"GET", "^/ping$", A::Open, ulReadOnly, {}, [](TSQLRequest&) -> Ref<IPersistentStorage> {
         return CreatePersistentString(QStringLiteral("pong"));
       }},
      {"GET", "^/config$", A::Open, ulReadOnly, {}, [](TSQLRequest& iRequest) -> Ref<IPersistentStorage> {
         return iRequest.QuerySettings(*iRequest.Prepare(QStringLiteral("SELECT name, value FROM config")));
       }},
      {"GET", "^/config/(.+)$", A::Open, ulReadOnly, {}, GlobalSetting},
      {"POST", "^/config$", A::General, ulAdmin, ptObject, StoreGlobalSetting},
      {"GET", "^/stations$", A::Open, ulReadOnly, {}, ListStations},
      {"POST", "^/stations$", A::General, ulAdmin, ptObject, CreateStation},
      {"PUT", "^/stations/(\\d+)$", A::General, ulAdmin, ptObject, RenameStation},
      // Anchored at the end: a longer path below a station must not delete the station.
      {"DELETE", "^/stations/(\\d+)$", A::General, ulAdmin, {}, DeleteStation},
      {"GET", "^/stations/(\\d+)/config$", A::Open, ulReadOnly, {}, StationSettings},
      {"GET", "^/stations/(\\d+)/config/(.+)$", A::Open, ulReadOnly, {}, StationSetting},
      // The station written is the path's, so that is the one whose write permission counts.
      {"PUT", "^/stations/(\\d+)/config/(.+)$", A::PathStation, ulAdmin, ptString, StoreStationSetting},
      {"GET", "^/storages$", A::Open, ulReadOnly, {}, ListStorages},
      {"POST", "^/storages$", A::General, ulAdmin, ptObject, CreateStorage},
      {"GET", "^/storages/(\\d+)$", A::Open, ulReadOnly, {}, GetStorage},
      {"PUT", "^/storages/(\\d+)$", A::General, ulAdmin, ptObject, UpdateStorage},
      {"DELETE", "^/storages/(\\S+)$", A::General, ulAdmin, {}, DeleteStorage},
      {"GET", "^/subplaylists$", A::Open, ulReadOnly, {}, ListSubPlaylists},
      {"PUT", "^/subplaylists$", A::General, ulAdmin, ptArray, ReplaceSubPlaylists},
  };
}
