/*
 * Holds the address and token of a database server and serves a library connection from them.
 * CreateBackend makes back ends with the URL of that moment, and ordinary requests travel through
 * these. Dates and uploads bypass them and send their own request to the current BaseURL, while
 * DeleteFile goes through ProcessRequest. Names of stored files are turned into server paths by
 * DBClientFilePath, which also rejects those of other databases.
 */
#include "modules/DBClient/TDBClientDatabase.h"

#include "modules/DBClient/DBClientWire.h"
#include "modules/DBClient/TDBClientBackend.h"
#include "DB/EFileExists.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Net/ENetError.h"
#include "Classes/Net/TIdHTTPExWithProgress.h"
#include "Classes/Objects/TClassAttributes.h"
#include "Playlist/IFilePlaylistItem.h"

#include <QIODevice>
#include <QMimeDatabase>

namespace {

// Saving and loading share these names; a changed name makes stored connections fall back to the
// defaults.
const QString kHostKey = QStringLiteral("Host");
const QString kPortKey = QStringLiteral("Port");
const QString kPathKey = QStringLiteral("Path");
const QString kUseSSLKey = QStringLiteral("UseSSL");
const QString kTokenKey = QStringLiteral("Token");

}  // namespace

const TInstanceObjectClass& TDBClientDatabase::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBClientDatabase, TBaseDBConnection>(
      QStringLiteral("TDBClientDatabase"), {ClassIDAttribute(QStringLiteral("DBClient")),
                                            ClassDescriptionAttribute(QStringLiteral("TrevalonDB (Internet Client)"))});
  return info;
}

TDBClientDatabase::TDBClientDatabase(const Ref<IInstanceData>& iInstance) : TBaseDBConnection(iInstance, true) {}

TDBClientDatabase::~TDBClientDatabase() {
  // Called here and not left to the base class: once this destructor ends, the settings are gone
  // and virtual calls no longer reach this class's CreateBackend.
  StopConnection();
}

QString TDBClientDatabase::BaseURL() {
  // One guard covers all five settings, whereas the getters read one value at a time. It ends with
  // this method, so it is not held while a request runs.
  TReadGuard guard(*this);
  return DBClientBaseURL(fHost, fPort, fPath, fUseSSL, fToken);
}

int TDBClientDatabase::ReadTimeout() {
  return NetSettingsOf(*Instance()).ReadTimeout;
}

void TDBClientDatabase::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseDBConnection::SaveToConfigValues(oValues);
  oValues->WriteString(kHostKey, fHost);
  oValues->WriteInteger(kPortKey, fPort);
  oValues->WriteString(kPathKey, fPath);
  oValues->WriteOnOff(kUseSSLKey, fUseSSL);
  oValues->WriteString(kTokenKey, fToken);
}

void TDBClientDatabase::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseDBConnection::LoadFromConfigValues(iValues);
  // The fields are set directly, so these lines do not announce kLoginChanged as the setters do. A
  // missing port gives 8840, the same as in a new object.
  fHost = iValues->ReadString(kHostKey, {});
  fPort = iValues->ReadInteger(kPortKey, 8840);
  fPath = iValues->ReadString(kPathKey, {});
  fUseSSL = iValues->ReadOnOff(kUseSSLKey, false);
  fToken = iValues->ReadString(kTokenKey, {});
}

Ref<IDBPermissions> TDBClientDatabase::GetLoginPermissions() {
  return GetPermissions();
}

Ref<IDBBackend> TDBClientDatabase::CreateBackend(const QString&, const QString&) {
  // The constructor asks the server at once, so a refused token or an unreachable server throws
  // from here.
  return MakeRef<TDBClientBackend>(Instance(), BaseURL(), TDBBackendOptions{}, ReadTimeout());
}

// The absolute form carries the token as credentials; the relative one suits ProcessRequest, as
// the back end puts its own base URL in front. oURL is untouched on false.
bool TDBClientDatabase::ResolveDBUrl(const QString& iFilename, bool iAbsolute, QString& oURL) {
  QString path;
  if (!DBClientFilePath(GetDatabaseID(), iFilename, path)) return false;
  oURL = iAbsolute ? BaseURL() + path : path;
  return true;
}

bool TDBClientDatabase::GetFileDate(const QString& iFilename, TDateTime& oDate) {
  QString path;
  if (!DBClientFilePath(GetDatabaseID(), iFilename, path)) return false;
  const Ref<IStrings> parameters = MakeRef<TStringsAdapter>();
  // Without "=", the line goes out as it stands, so the URL ends in "?date".
  parameters->Add(QStringLiteral("date"));
  const Ref<IPersistentStorage> answer =
      PerformDBClientRequest(BaseURL(), QStringLiteral("GET"), path, parameters, {}, {}, ReadTimeout());
  if (answer->GetType() != ptString) return false;
  // A text that converts to 0 counts as no date, and oDate is then 0 as well. An error status is
  // not turned into false: it has already raised EDBBackendException above.
  oDate = ISOToDateTime(answer->AsString()->GetValue(), 0);
  return oDate != 0;
}

void TDBClientDatabase::DeleteFile(const QString& iFilename) {
  QString path;
  if (!ResolveDBUrl(iFilename, false, path)) throw Exception(Translate("Invalid file URL."));
  ProcessRequest(QStringLiteral("DELETE"), path, {}, {}, {});
}

// iStream must stay valid until the post returns, since the file part is given only its address.
Ref<IFilePlaylistItem> TDBClientDatabase::UploadFileFromStream(QIODevice& iStream, qint64 iLength,
                                                               const Ref<IFilePlaylistItem>& iItem,
                                                               const QString& iStorage, const QString& iFilename,
                                                               const QString& iFolder, const QString& iReplaceID,
                                                               TDBOverwritePolicy iPolicy,
                                                               const Ref<IProgressIndicator>& iProgress) {
  // The type comes from the extension alone, so no file is opened for it; an unknown extension
  // gives "application/octet-stream".
  const QByteArray mimeType =
      QMimeDatabase().mimeTypeForFile(iFilename, QMimeDatabase::MatchExtension).name().toUtf8();
  // The text parts are sent every time: without iItem, or with an empty folder or replace ID, the
  // part is there with no content. A length of 0 or less is passed on as -1.
  const QByteArray utf8 = "text/plain; charset=UTF-8";
  // The file is read while the request goes out, never held whole.
  const QList<THTTPFormPart> parts = {
      THTTPFormPart::File(QStringLiteral("file"), &iStream, iLength > 0 ? iLength : -1, mimeType, iFilename),
      THTTPFormPart::Text(QStringLiteral("item"), iItem ? iItem->Save()->AsJSon(false, true).toUtf8() : QByteArray(),
                          "application/json; charset=UTF8"),
      THTTPFormPart::Text(QStringLiteral("filename"), iFilename.toUtf8(), utf8),
      THTTPFormPart::Text(QStringLiteral("folder"), iFolder.toUtf8(), utf8),
      THTTPFormPart::Text(QStringLiteral("replaceID"), iReplaceID.toUtf8(), utf8),
      THTTPFormPart::Text(QStringLiteral("overwritePolicy"), TEnum<TDBOverwritePolicy>::ToKey(iPolicy).toUtf8(), utf8),
  };

  // No read time-out of its own: the configured one applies.
  TIdHTTPExWithProgress http(iProgress, iProgress, true, ReadTimeout());
  QByteArray reply;
  try {
    reply = http.PostMultipart(BaseURL() + FormatText(QStringLiteral("/storages/%s/files"), {iStorage}), parts);
  } catch (const EHTTPProtocolError& error) {
    const QString text = FormatText(QStringLiteral("%s (%s)"), {QString::fromUtf8(http.ErrorBody()), error.Message()});
    // The library has the file already: the caller skips it rather than failing.
    if (error.StatusCode() == 409) throw EFileExists(text);
    throw Exception(text);
  }
  // The server has answered the upload with success by now, so an error from here on does not mean
  // that the file was not stored.
  Ref<IPersistentStorage> answer;
  try {
    answer = JSONBytesToPersistentStorage(reply);
  } catch (const Exception&) {
    throw Exception(Translate("Invalid upload reply"));
  }
  if (answer->GetType() != ptObject) throw Exception(Translate("Invalid upload reply"));
  const Ref<IFilePlaylistItem> stored = Supports<IFilePlaylistItem>(DeserializePlaylistItem(answer->AsObject()));
  if (!stored) throw Exception(Translate("Invalid upload reply"));
  return stored;
}
