/*
 * Answers the API requests of logged-in users. HandleAPIRequest splits the path, reads the user's
 * rights and turns exceptions into error responses, so the methods below it simply throw to refuse
 * a request. ServeRequest sends file downloads, deletions and uploads to their own methods and
 * passes the rest to a pooled back end. Long item lists are first fetched as IDs and then sent
 * page by page by SendItemList. Requests run at the same time on several threads, so they keep
 * their state in locals and share only the pool, the storage map and the log.
 */
#include "modules/DBServer/TDBServerSlot.h"

#include "DB/EDBBackendException.h"
#include "DB/EFileExists.h"
#include "DB/EInvalidRequest.h"
#include "DB/IDBBackend.h"
#include "DB/SQL/ILocalDBConnection.h"
#include "DB/TDBPermissions.h"
#include "DB/TDBRequest.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "modules/DBServer/DBServerWire.h"
#include "modules/DBServer/TDBServerUpload.h"
#include "Classes/Tools/FileTools.h"
#include "modules/REST/RESTRequestParams.h"
#include "modules/REST/SimpleAuthTypes.h"
#include "modules/REST/TRESTChunkedResponse.h"
#include "modules/REST/TRESTRequestInfo.h"
#include "modules/REST/TRESTResponseInfo.h"

#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <memory>
#include <optional>

namespace {

const QString kGet = QStringLiteral("GET");

void AnswerJSON(const QString& iJSON, TRESTResponseInfo& oResponse) {
  oResponse.ResponseNo = 200;
  oResponse.ContentType = QStringLiteral("application/json");
  oResponse.ContentText = iJSON;
}

void RequireGet(const QString& iMethod) {
  if (iMethod != kGet) throw EDBBackendException(400, {}, Translate("Invalid method"));
}

// Moves the value of the first line "iName=…" out of the parameters; empty (and nothing moved)
// without one, or, with iOnlyNonEmpty, when its value is empty.
QString TakeParameter(const Ref<IStrings>& ioParameters, const QString& iName, bool iOnlyNonEmpty) {
  const int index = ioParameters->IndexOfName(iName);
  if (index < 0) return {};
  const QString value = ioParameters->GetValueFromIndex(index);
  // An empty value is left in place: "station=" stays among the parameters, and the caller falls
  // back to the database's own station.
  if (iOnlyNonEmpty && value.isEmpty()) return {};
  ioParameters->Delete(index);
  return value;
}

}  // namespace

Ref<IDBPermissions> TDBServerSlot::UserPermissions(const TAuthInfo& iAuthInfo) {
  const Ref<TDBPermissions> permissions = MakeRef<TDBPermissions>(Instance());
  // Text of blanks alone counts as empty too, and gives the minimal rights instead of a parse
  // error.
  if (iAuthInfo.Permissions.trimmed().isEmpty()) {
    // No rights were given: reading only, no downloads or deletions.
    permissions->SetUserLevel(ulReadOnly);
    permissions->SetGeneralPermissions({});
    return permissions;
  }
  try {
    const Ref<IPersistentStorage> text = JSONToPersistentStorage(iAuthInfo.Permissions);
    // Catches text that is valid JSON of the wrong kind, such as "[]"; the handler below turns it
    // into the same 403 as unreadable text.
    if (text->GetType() != ptObject) throw Exception(Translate("Not a valid JSON object"));
    permissions->Load(text);
  } catch (const Exception& error) {
    AddLog(FormatText(Translate("Error parsing permissions for user %s: %s"), {iAuthInfo.UserName, error.Message()}));
    // Rights that cannot be read are no rights at all.
    throw EDBBackendException(403, {}, Translate("Invalid permissions"));
  }
  return permissions;
}

// A path outside the API gets a plain 404. An EDBBackendException is an intended refusal and
// supplies its own status code, while another Exception counts as a failure and becomes a 500.
void TDBServerSlot::HandleAPIRequest(TRESTRequestInfo& ioRequest, const TAuthInfo& iAuthInfo,
                                     TRESTResponseInfo& oResponse) {
  oResponse.CharSet = QStringLiteral("UTF-8");
  try {
    int version = 0;
    QString path;
    if (!SplitDBServerPath(ioRequest.Document, version, path)) {
      oResponse.ResponseNo = 404;
      oResponse.ContentType = QStringLiteral("text/plain");
      oResponse.ContentText = QStringLiteral("404 - not found");
      return;
    }
    // The rights come before the version check, so a user with unreadable rights gets 403 whatever
    // version was asked for.
    const Ref<IDBPermissions> permissions = UserPermissions(iAuthInfo);
    CheckDBServerAPIVersion(version);
    ServeRequest(ioRequest, version, path, permissions, oResponse);
  } catch (const EDBBackendException& error) {
    // Starts afresh, since the failed method may already have set a content type or a body; the
    // character set is lost with it and must be set again.
    oResponse = TRESTResponseInfo();
    oResponse.CharSet = QStringLiteral("UTF-8");
    oResponse.ResponseNo = error.Code();
    oResponse.ResponseText = error.Message();
    oResponse.ContentType = QStringLiteral("text/plain");
    oResponse.ContentText = error.Content();
  } catch (const Exception& error) {
    // Only this branch logs: a refusal above is part of normal service and would crowd out lines
    // about real failures.
    AddLog(error.Message());
    oResponse = TRESTResponseInfo();
    oResponse.CharSet = QStringLiteral("UTF-8");
    oResponse.ResponseNo = 500;
    oResponse.ContentType = QStringLiteral("text/plain");
    oResponse.ContentText = error.Message();
  }
}

void TDBServerSlot::ServeRequest(const TRESTRequestInfo& iRequest, int iVersion, const QString& iPath,
                                 const Ref<IDBPermissions>& iPermissions, TRESTResponseInfo& oResponse) {
  // A copy, because TakeParameter deletes lines and the request itself must stay as it came.
  const Ref<IStrings> parameters = iRequest.Params->Clone();
  QString station = TakeParameter(parameters, QStringLiteral("station"), true);
  if (station.isEmpty()) station = fDatabase->GetStation();
  // A JSON body takes precedence; only without one is the "$doc" parameter parsed and removed.
  // With neither, the document stays null.
  Ref<IPersistentStorage> document;
  if (HasMediaType(iRequest.ContentType(), "application/json"))
    document = JSONBytesToPersistentStorage(iRequest.Body);
  else if (parameters->IndexOfName(QStringLiteral("$doc")) >= 0)
    document = JSONToPersistentStorage(TakeParameter(parameters, QStringLiteral("$doc"), false));

  // The rights are already at hand, so this answer needs no back end from the pool.
  if (iPath == QLatin1String("/permissions")) {
    RequireGet(iRequest.Method);
    AnswerJSON(iPermissions->Save()->AsJSon(true, true), oResponse);
    return;
  }

  // For "/storages/Main/files/News/a.mp3" the groups are "Main" and "News/a.mp3"; the second may
  // be empty.
  static const QRegularExpression filePattern(QStringLiteral("^/storages/(\\S+)/files/(.*)$"));
  if (iPath != QLatin1String("/capabilities")) {
    // A file path with another method, such as PUT, is not handled here and goes on to the back
    // end.
    if (const QRegularExpressionMatch file = filePattern.match(iPath);
        file.hasMatch() && (iRequest.Method == kGet || iRequest.Method == QLatin1String("DELETE"))) {
      ServeFile(iRequest, file.captured(1), file.captured(2), parameters, iPermissions, oResponse);
      return;
    }
    if (QString storage; MatchDBServerUploadPath(iPath, storage) && iRequest.Method == QLatin1String("POST")) {
      ServeUpload(iRequest, storage, iPermissions, oResponse);
      return;
    }
  }

  // Taken only now, so that long file transfers do not occupy a back end. From here on, each way
  // out must decide whether it goes back to the pool.
  const Ref<IDBBackend> backend = fPool.Take();
  Ref<IPersistentStorage> answer;
  TDBRequest request;
  std::optional<QList<int>> listedIDs;
  try {
    if (iPath == QLatin1String("/capabilities")) {
      RequireGet(iRequest.Method);
      // The capabilities are sent as an array of enum keys, which names just those the back end
      // has.
      const Ref<IPersistentArray> keys = CreatePersistentArray();
      const TDBBackendCapabilities capabilities = backend->GetCapabilities();
      for (int i = 0; i < TEnum<TDBBackendCapability>::Count(); ++i)
        if (capabilities.Contains(TEnum<TDBBackendCapability>::FromOrd(i)))
          keys->AddString(TEnum<TDBBackendCapability>::ToKey(TEnum<TDBBackendCapability>::FromOrd(i)));
      answer = keys;
    } else {
      request.APIVersion = iVersion;
      request.Method = iRequest.Method;
      request.Document = iPath;
      request.Station = station;
      request.Permissions = iPermissions;
      request.Parameters = parameters;
      request.UploadDocument = document;
      // Only a GET of "/items" whose response can be sent in chunks offers this callback. If the
      // back end calls it, listedIDs is filled and the list is paged below; if not, the answer is
      // used as for other requests.
      if (iRequest.ChunkedResponse && iRequest.Method == kGet && iPath == QLatin1String("/items"))
        request.ListedIDsInOrder = [&](QList<int> iIDs) { listedIDs = std::move(iIDs); };
      answer = backend->ProcessRequest(request, {});
      // Cleared because SendItemList copies this request for its pages: they must yield items, not
      // report their IDs into listedIDs again.
      request.ListedIDsInOrder = {};
    }
  } catch (const EDBBackendException&) {
    // Such an exception is a refusal of the request and says nothing against the connection, so
    // the back end is kept.
    fPool.Return(backend, fServedMaxCachedConnections);
    throw;
  }
  // A back end whose request failed otherwise may be broken: it is not returned.
  fPool.Return(backend, fServedMaxCachedConnections);
  // The back end has been returned by now; SendItemList takes one for each page, so a slow client
  // does not hold one between pages.
  if (listedIDs) {
    SendItemList(*iRequest.ChunkedResponse, request, *listedIDs, oResponse);
    return;
  }
  AnswerJSON(answer ? answer->AsJSon(true, true) : QStringLiteral("null"), oResponse);
}

void TDBServerSlot::ServeFile(const TRESTRequestInfo& iRequest, const QString& iStorage, const QString& iPath,
                              const Ref<IStrings>& iParameters, const Ref<IDBPermissions>& iPermissions,
                              TRESTResponseInfo& oResponse) {
  const bool deleting = iRequest.Method == QLatin1String("DELETE");
  // The rights are checked before the storage and the path, so a user without them learns nothing
  // about which storages or files exist. Deleting needs both the manager level and the permission
  // to delete files.
  if (deleting) {
    iPermissions->RequireUserLevel({}, ulManager);
    iPermissions->RequireGeneralPermission(gpDeleteFiles);
  } else {
    iPermissions->RequireGeneralPermission(gpDownloadFiles);
  }
  if (!fStorageLocations.contains(iStorage)) throw EDBBackendException(400, {}, Translate("Invalid storage"));
  const QString filename = ResolveDBServerStorageFile(StorageLocation(iStorage), iPath);
  if (deleting) {
    QFile file(filename);
    if (!file.remove()) throw Exception(file.errorString());
    // The body is a JSON string, so the quotes are part of it.
    AnswerJSON(QStringLiteral("\"OK\""), oResponse);
    return;
  }
  if (IsDBServerDateRequest(iParameters)) {
    AnswerJSON(DBServerFileDateJSON(filename), oResponse);
    return;
  }
  // Shared ownership keeps the file open after this method returns, for as long as the response
  // reads from it.
  const auto file = std::make_shared<QFile>(filename);
  if (!file->open(QIODevice::ReadOnly)) throw Exception(file->errorString());
  oResponse.ResponseNo = 200;
  // MatchExtension judges by the name alone, so the type is found without reading the content.
  oResponse.ContentType = QMimeDatabase().mimeTypeForFile(filename, QMimeDatabase::MatchExtension).name();
  // Sent while it is read: a file of an hour's audio is never held whole.
  oResponse.ContentStream = file;
}

void TDBServerSlot::ServeUpload(const TRESTRequestInfo& iRequest, const QString& iStorage,
                                const Ref<IDBPermissions>& iPermissions, TRESTResponseInfo& oResponse) {
  iPermissions->RequireUserLevel({}, ulManager);
  if (!fStorageLocations.contains(iStorage)) throw EDBBackendException(400, {}, Translate("Invalid storage"));
  const QString location = StorageLocation(iStorage);
  if (GetFilenameType(location) != ftLocal) throw EDBBackendException(400, {}, Translate("Invalid storage type"));
  // Built only after the rights and the storage have been checked, because the body is written
  // into the storage's folder; a refused request leaves nothing there.
  TDBServerUpload upload(iRequest, location);
  const QString filename = upload.Text(QStringLiteral("filename"));
  // opRename applies when the form gives no usable policy.
  const TDBOverwritePolicy policy =
      TEnum<TDBOverwritePolicy>::FromKey(upload.Text(QStringLiteral("overwritePolicy")), opRename);

  const Ref<IFilePlaylistItem> item = CreateFilePlaylistItem(Instance(), filename, {});
  // The item's data is optional: with blank text, or JSON that is not an object, the item stays as
  // it was created from the file name.
  if (const QString itemJSON = upload.Text(QStringLiteral("item")); !itemJSON.trimmed().isEmpty()) {
    if (const Ref<IPersistentStorage> object = JSONToPersistentStorage(itemJSON); object->GetType() == ptObject)
      item->Load(object);
  }
  Ref<IFilePlaylistItem> stored;
  try {
    stored = fDatabase->UploadFileByRename(upload.FilePath(), item, iStorage, filename,
                                           upload.Text(QStringLiteral("folder")),
                                           upload.Text(QStringLiteral("replaceID")), policy);
  } catch (const EFileExists& error) {
    // A refusal the client acts on (it skips the file), not a failure of the server.
    throw EDBBackendException(409, error.Message(), Translate("File exists"));
  } catch (const EInvalidRequest& error) {
    // Without this translation the bad request would reach HandleAPIRequest as a general failure
    // and be logged and answered with 500.
    throw EDBBackendException(400, {}, error.Message());
  }
  stored->SetFilename(fDatabase->AdjustSingleFilenameBackward(stored->GetFilename()));
  AnswerJSON(stored->Save()->AsJSon(true, true), oResponse);
}

// Sends one JSON array in several pieces. With 1200 IDs, kListPageItems of 500 gives pages of 500,
// 500 and 200, and only one page of items is held at a time.
void TDBServerSlot::SendItemList(TRESTChunkedResponse& ioResponse, const TDBRequest& iListRequest, const QList<int>& iIDs,
                                 TRESTResponseInfo& oResponse) {
  // Answered as an ordinary response, before anything is sent in chunks.
  if (iIDs.isEmpty()) {
    AnswerJSON(QStringLiteral("[]"), oResponse);
    return;
  }
  ioResponse.SetContentType("application/json; charset=UTF-8");
  // Each page is a request of its own: a transaction (and a back end) is held while its items are
  // read, never while the client takes them.
  TDBRequest pageRequest = iListRequest;
  // Kept across the pages so that the pieces join into one array: two items A and B arrive as
  // "[\nA,\nB\n]", wherever the page border falls.
  bool first = true;
  for (qsizetype start = 0; start < iIDs.size(); start += kListPageItems) {
    QStringList ids;
    for (const int id : iIDs.mid(start, kListPageItems)) ids << QString::number(id);
    // The page gets a new parameter list with its IDs, plus "icons" and "time" from the original
    // request. The other parameters are left out, since the selection and order are already fixed
    // by iIDs.
    pageRequest.Parameters = MakeRef<TStringsAdapter>();
    pageRequest.Parameters->Add(QStringLiteral("ids=") + ids.join(u','));
    for (const char* name : {"icons", "time"})
      if (const int index = iListRequest.Parameters->IndexOfName(QLatin1String(name)); index >= 0)
        pageRequest.Parameters->Add(iListRequest.Parameters->GetItem(index));
    const Ref<IDBBackend> backend = fPool.Take();
    const Ref<IPersistentArray> page = backend->ProcessRequest(pageRequest, {})->AsArray();
    fPool.Return(backend, fServedMaxCachedConnections);
    QByteArray piece;
    for (int i = 0; i < page->GetCount(); ++i) {
      piece += first ? "[\n" : ",\n";
      first = false;
      piece += page->GetItem(i)->AsJSon(false, true).toUtf8();
    }
    // A failed send ends the loop at once, so no more pages are read for a client that has gone.
    if (!ioResponse.Send(piece)) throw EDBBackendException(400, {}, Translate("Client gone"));
  }
  // Every item deleted since the list was read leaves an empty list.
  if (!ioResponse.Send(first ? QByteArray("[]") : QByteArray("\n]")))
    throw EDBBackendException(400, {}, Translate("Client gone"));
  oResponse.ResponseNo = 200;
}
