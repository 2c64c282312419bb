// The connection's operations on library items, folders, files and configuration values: one
// request each, but for the upload of a local file, which the stream upload of each kind of
// connection stores.
#include "DB/TBaseDBConnection.h"

#include "DB/EDBBackendException.h"
#include "DB/EInvalidItem.h"
#include "DB/EStorageNotFound.h"
#include "DB/TStorageLocations.h"
#include "DB/TSyncDatabaseSearchHandler.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EFileError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/RegularFile.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Tools/FileTools.h"

#include <QFile>
#include <QHash>

namespace {

const QString kGet = QStringLiteral("GET");
const QString kPost = QStringLiteral("POST");
const QString kPut = QStringLiteral("PUT");
const QString kDelete = QStringLiteral("DELETE");
const QString kItemsPath = QStringLiteral("/items");
// SavePlaylistItemEx treats this name like an empty folder argument: neither puts a new item into
// a folder.
const QString kUnsortedFolder = QStringLiteral("unsorted");

// The library keeps a local file only by its storage path: a file translated to none lies in no
// storage (named as the caller gave it).
void ThrowUnlessInAStorage(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItem>& iTranslated) {
  // Looks at the translated item, so its name is already a storage path if it lies in a storage.
  // Items that are not file items pass, and so do file names of a type other than ftLocal.
  const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(iTranslated);
  if (!file || GetFilenameType(file->GetFilename()) != ftLocal) return;
  QString storage;
  QString relative;
  // Only the success of the split counts here; the two parts it yields are not used.
  if (!TStorageLocations::SplitStoragePath(file->GetFilename(), storage, relative))
    throw EStorageNotFound(Supports<IFilePlaylistItem>(iItem)->GetFilename());
}

// The folder requests take their IDs as an array, so a single ID is wrapped too.
Ref<IPersistentArray> OneStringArray(const QString& iValue) {
  const Ref<IPersistentArray> array = CreatePersistentArray();
  array->AddString(iValue);
  return array;
}

// A library answers a setting it does not hold with the empty string (and a station setting set
// to "" is removed), so an empty answer is a missing setting: taken as the value, no default
// would ever apply on a library.
QString SettingOrDefault(const Ref<IPersistentStorage>& iAnswer, const QString& iDefault) {
  // An answer of another type than string also counts as a missing setting, and AsString is called
  // only once the type is known.
  if (iAnswer->GetType() != ptString) return iDefault;
  const QString value = iAnswer->AsString()->GetValue();
  return value.isEmpty() ? iDefault : value;
}

}  // namespace

Ref<IPlaylistItem> TBaseDBConnection::CreatePlaylistItem(const QString& iID) {
  return CreatePlaylistItemEx(iID, false);
}

// An own ID is part of the request path and is answered with the item object itself. An external
// ID is a search parameter and is answered with a list, cut to one entry, so "not found" shows as
// an empty list and is raised here as EInvalidItem.
Ref<IPlaylistItem> TBaseDBConnection::CreatePlaylistItemEx(const QString& iID, bool iExternal) {
  if (!iExternal) return DeserializePlaylistItem(Request(kGet, kItemsPath + u'/' + PathArgument(iID))->AsObject());
  if (iID.isEmpty()) throw Exception(Translate("External ID must not be empty"));
  const Ref<IPersistentArray> answer =
      Request(kGet, kItemsPath, Parameters({QStringLiteral("externalid=") + iID, QStringLiteral("limit=1")}))->AsArray();
  if (answer->GetCount() == 0) throw EInvalidItem(FormatText(Translate("External ID %s not found"), {iID}));
  return DeserializePlaylistItem(answer->GetItem(0)->AsObject());
}

// Fetches all IDs in one request, then puts the objects into the order of iIDs, whatever order the
// answer has. For IDs 7, 9, 3 and an answer holding 3 and 7, the result is 7, 3: an ID without an
// object is left out, so positions in the result need not match those in iIDs. An ID listed twice
// yields its object twice.
Ref<IPersistentArray> TBaseDBConnection::GetPlaylistItemDataMulti(const Ref<IStrings>& iIDs, bool iWithIcons,
                                                                 const Ref<IProgressIndicator>& iProgress) {
  QStringList ids;
  for (int i = 0; i < iIDs->GetCount(); ++i) ids.append(iIDs->GetItem(i));
  const Ref<IPersistentArray> answer =
      Request(kGet, kItemsPath,
              Parameters({QStringLiteral("ids=") + ids.join(u','), QStringLiteral("icons=") + BoolText(iWithIcons)}),
              {}, iProgress)
          ->AsArray();
  // Keyed by the object's own "DatabaseID", because the answer is matched by ID and not by
  // position. If two objects carry the same ID, the later one replaces the earlier.
  QHash<QString, Ref<IPersistentStorage>> byID;
  for (int i = 0; i < answer->GetCount(); ++i) {
    const Ref<IPersistentStorage> object = answer->GetItem(i);
    byID.insert(object->AsObject()->FindString(QStringLiteral("DatabaseID"), {}), object);
  }
  const Ref<IPersistentArray> result = CreatePersistentArray();
  for (const QString& id : ids)
    if (const auto found = byID.constFind(id); found != byID.constEnd()) result->Add(*found);
  return result;
}

Ref<IPersistentArray> TBaseDBConnection::GetPlaylistItemDataAll(bool iWithIcons,
                                                               const Ref<IProgressIndicator>& iProgress) {
  return Request(kGet, kItemsPath, Parameters({QStringLiteral("icons=") + BoolText(iWithIcons)}), {}, iProgress)
      ->AsArray();
}

// The answer must be an array of item objects; they are added in its order. The guard spans the
// whole fill.
Ref<IPlaylist> TBaseDBConnection::PlaylistOfObjects(const Ref<IPersistentStorage>& iAnswer, bool iTemporary) {
  const Ref<IPersistentArray> objects = iAnswer->AsArray();
  const Ref<IPlaylist> playlist = iTemporary ? CreateTemporaryPlaylist(Instance()) : CreatePlaylist(Instance());
  TUpdateGuard guard(*playlist);
  for (int i = 0; i < objects->GetCount(); ++i) playlist->Add(DeserializePlaylistItem(objects->GetItem(i)->AsObject()));
  return playlist;
}

Ref<IPlaylist> TBaseDBConnection::CreatePlaylistItemMulti(const Ref<IStrings>& iIDs, bool iWithIcons,
                                                         const Ref<IProgressIndicator>& iProgress) {
  return PlaylistOfObjects(GetPlaylistItemDataMulti(iIDs, iWithIcons, iProgress), true);
}

Ref<IPlaylist> TBaseDBConnection::CreatePlaylistItemAll(bool iWithIcons, const Ref<IProgressIndicator>& iProgress) {
  return PlaylistOfObjects(GetPlaylistItemDataAll(iWithIcons, iProgress), true);
}

// Passes no options, so only an item this database already holds can be saved: without soAddItem
// any other raises, and without soForceFolder the folders stay as they are.
void TBaseDBConnection::SavePlaylistItem(const Ref<IPlaylistItem>& iItem) {
  SavePlaylistItemEx(iItem, {}, {});
}

// Works on a clone, so the caller's item keeps its local file names and its old ID. The clone is
// translated to storage paths, sent, translated back and returned; a caller that adds an item must
// go on with the returned one to have the new ID.
Ref<IPlaylistItem> TBaseDBConnection::SavePlaylistItemEx(const Ref<IPlaylistItem>& iItem, TDBSaveOptions iOptions,
                                                        const QString& iDefaultFolder) {
  const Ref<IPlaylistItem> clone = Supports<IPlaylistItem>(iItem->Clone());
  TranslateTree(clone, false);
  // Checked before the first request, so a refused file leaves the library unchanged.
  ThrowUnlessInAStorage(iItem, clone);
  const QString databaseID = clone->GetDatabaseID();
  const bool unsorted = iDefaultFolder.isEmpty() || iDefaultFolder == kUnsortedFolder;
  // Both the database and the ID must match for an update. An item with ID 12 from another
  // database must not overwrite item 12 of this one, so it takes the branch for new items.
  if (clone->GetDatabase() == GetUniqueID() && !databaseID.isEmpty()) {
    const QString path = kItemsPath + u'/' + PathArgument(databaseID);
    Request(kPut, path, {}, clone->Save(0));
    // The item's data and its folders are separate requests. The body is the folder list: empty
    // for unsorted, otherwise the one default folder.
    if (iOptions.Contains(soForceFolder))
      Request(kPut, path + QStringLiteral("/folders"), {},
              unsorted ? CreatePersistentArray() : OneStringArray(iDefaultFolder));
  } else {
    if (!iOptions.Contains(soAddItem)) throw EDBBackendException(404, {}, QStringLiteral("Invalid item."));
    const QString newID = Request(kPost, kItemsPath, {}, clone->Save(0))->AsString()->GetValue();
    // Set only after the item was sent, as the new ID comes from the answer. With both fields set,
    // saving the returned item again takes the update branch above.
    clone->SetDatabase(GetUniqueID());
    clone->SetDatabaseID(newID);
    // Has to follow the request that creates the item, because the folder entry needs the new ID.
    if (!unsorted)
      Request(kPost, QStringLiteral("/folders/%1/items").arg(PathArgument(iDefaultFolder)),
              Parameters({QStringLiteral("add")}), OneStringArray(newID));
  }
  TranslateTree(clone, true);
  return clone;
}

// Sends all items in one request. The file names are turned into storage paths on a clone, so the
// playlist of the caller keeps its local ones.
void TBaseDBConnection::UpdatePlaylistItems(const Ref<IPlaylist>& iItems) {
  const Ref<IPlaylist> clone = Supports<IPlaylist>(iItems->Clone());
  clone->Traverse([this](const Ref<IPlaylistItem>& iItem) { TranslateFilenamesBackwards(iItem); });
  Ref<IPersistentArray> items;
  // The request carries only the item array of the saved playlist, not the playlist object around
  // it. If there is no such array, an empty one is sent.
  if (!clone->Save(0)->AsObject()->FindArray(QStringLiteral("Items"), items)) items = CreatePersistentArray();
  Request(kPost, kItemsPath, {}, items);
}

// IDs mean something only within their own database: without this check, an item of another
// library would delete whatever has the same ID here.
void TBaseDBConnection::DeleteItem(const Ref<IPlaylistItem>& iItem) {
  if (iItem->GetDatabase() != GetUniqueID()) throw EMessage(QStringLiteral("DeleteItem: Invalid database"));
  DeleteItemByID(iItem->GetDatabaseID());
}

// Returns the local name of the deleted item's file, translated from the storage path in the
// answer; a missing "Filename" is passed on as an empty string.
QString TBaseDBConnection::DeleteItemByID(const QString& iID) {
  const Ref<IPersistentStorage> answer = Request(kDelete, kItemsPath + u'/' + PathArgument(iID));
  return AdjustSingleFilenameForward(answer->AsObject()->FindString(QStringLiteral("Filename"), {}));
}

// The search is finished when this returns: the hits are already in iResultPlaylist, and the
// handler is made only afterwards. Hits are added to what the playlist holds, as it is not emptied
// first.
Ref<IDatabaseSearchHandler> TBaseDBConnection::SearchItems(const TDatabaseSearchOptions& iOptions,
                                                           const Ref<IPlaylist>& iResultPlaylist) {
  const Ref<IPersistentArray> answer =
      Request(kGet, kItemsPath,
              Parameters({QStringLiteral("search=") + iOptions.Term,
                          QStringLiteral("fields=") + TDatabaseSearchFields::ToString(iOptions.Fields),
                          QStringLiteral("icons=true"), QStringLiteral("limit=") + QString::number(iOptions.Limit)}))
          ->AsArray();
  {
    TUpdateGuard guard(*iResultPlaylist);
    for (int i = 0; i < answer->GetCount(); ++i)
      iResultPlaylist->Add(DeserializePlaylistItem(answer->GetItem(i)->AsObject()));
  }
  return MakeRef<TSyncDatabaseSearchHandler>(Instance());
}

Ref<IPlaylistItem> TBaseDBConnection::ReverseLookup(const QString& iFilename) {
  const QString path = AdjustSingleFilenameBackward(iFilename);
  // A file outside the storages does not translate to a path of this form, so it is answered
  // without a request. The same goes for lookups while not connected.
  if (!path.startsWith(QLatin1String("/storages/")) || GetState() != dsConnected) return {};
  try {
    const Ref<IPersistentStorage> answer = Request(
        kGet, kItemsPath, Parameters({QStringLiteral("filename=") + path, QStringLiteral("icons=true")}));
    // Any answer but an object means that no item uses the file.
    if (answer->GetType() != ptObject) return {};
    return DeserializePlaylistItem(answer->AsObject());
  } catch (const Exception& error) {
    // A lookup that fails finds nothing: the caller goes on with the file as it is.
    SystemLog(lcDebug, error.Message());
    return {};
  }
}

// The "parent" parameter is left out for an empty iParent instead of being sent empty.
Ref<IPersistentArray> TBaseDBConnection::GetFolders(const QString& iParent) {
  const Ref<IStrings> parameters = Parameters({});
  if (!iParent.isEmpty()) parameters->Add(QStringLiteral("parent=") + iParent);
  return Request(kGet, QStringLiteral("/folders"), parameters)->AsArray();
}

// Unlike the CreatePlaylistItem functions for several items, this returns a normal playlist, not a
// temporary one.
Ref<IPlaylist> TBaseDBConnection::GetFolderContent(const QString& iID) {
  return PlaylistOfObjects(
      Request(kGet, kItemsPath, Parameters({QStringLiteral("folder=") + iID, QStringLiteral("icons=true")})), false);
}

// Returns the ID of the new folder, or an empty string if the answer names none. The parent is
// sent even when empty.
QString TBaseDBConnection::CreateFolder(const QString& iName, const QString& iParent) {
  const Ref<IPersistentObject> folder = CreatePersistentObject();
  folder->SetString(QStringLiteral("Name"), iName);
  folder->SetString(QStringLiteral("Parent"), iParent);
  return Request(kPost, QStringLiteral("/folders"), {}, folder)->AsObject()->FindString(QStringLiteral("ID"), {});
}

void TBaseDBConnection::AddItemToFolder(const QString& iItem, const QString& iFolder) {
  Request(kPost, QStringLiteral("/folders/%1/items").arg(PathArgument(iFolder)), Parameters({QStringLiteral("add")}),
          OneStringArray(iItem));
}

// Uses the same method and path as AddItemToFolder; only the flag tells the two requests apart.
void TBaseDBConnection::DeleteAllItemsFromFolder(const QString& iFolder) {
  Request(kPost, QStringLiteral("/folders/%1/items").arg(PathArgument(iFolder)),
          Parameters({QStringLiteral("deleteall")}));
}

// The default covers a missing or empty setting, not a failed request: an exception from the
// request goes on to the caller.
QString TBaseDBConnection::GetConfigValue(const QString& iName, const QString& iDefault) {
  return SettingOrDefault(Request(kGet, QStringLiteral("/config/") + PathArgument(iName)), iDefault);
}

// The name travels as a key in the body and not in the path, so it needs no PathArgument.
void TBaseDBConnection::SetConfigValue(const QString& iName, const QString& iValue) {
  const Ref<IPersistentObject> values = CreatePersistentObject();
  values->SetString(iName, iValue);
  Request(kPost, QStringLiteral("/config"), {}, values);
}

// Uses the station set at the time of the call: station "1" and name "Color" give
// "/stations/1/config/Color". Both parts are checked, since either could otherwise change the
// path.
QString TBaseDBConnection::GetStationConfigValue(const QString& iName, const QString& iDefault) {
  return SettingOrDefault(
      Request(kGet, QStringLiteral("/stations/%1/config/%2").arg(PathArgument(GetStation()), PathArgument(iName))),
      iDefault);
}

void TBaseDBConnection::SetStationConfigValue(const QString& iName, const QString& iValue) {
  Request(kPut, QStringLiteral("/stations/%1/config/%2").arg(PathArgument(GetStation()), PathArgument(iName)), {},
          CreatePersistentString(iValue));
}

// The file is a local of this function and closes when it returns, so UploadFileFromStream must be
// done reading by then and must not keep a reference to it.
Ref<IFilePlaylistItem> TBaseDBConnection::UploadFile(const QString& iLocalFilename, const Ref<IFilePlaylistItem>& iItem,
                                                     const QString& iStorage, const QString& iFilename,
                                                     const QString& iFolder, const QString& iReplaceID,
                                                     TDBOverwritePolicy iPolicy,
                                                     const Ref<IProgressIndicator>& iProgress) {
  // Only a regular file: a FIFO or a device named by mistake would hold the upload forever.
  QFile file;
  // OpenRegularFile reports failure as a text, and an empty text means the file is open. The check
  // comes before the upload starts, so nothing is sent for a file that cannot be opened.
  if (const QString error = OpenRegularFile(file, iLocalFilename); !error.isEmpty())
    throw EFileError(FormatText(Translate("Cannot open file \"%s\": %s"), {iLocalFilename, error}));
  return UploadFileFromStream(file, 0, iItem, iStorage, iFilename, iFolder, iReplaceID, iPolicy, iProgress);
}
