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
#include <QUuid>

namespace {

const QString kHostKey = QStringLiteral("Host");
const QString kPortKey = QStringLiteral("Port");
const QString kPathKey = QStringLiteral("Path");
const QString kUseSSLKey = QStringLiteral("UseSSL");
const QString kTokenKey = QStringLiteral("Token");

// One part of a multipart body.
void AddFormPart(QByteArray& ioBody, const QByteArray& iBoundary, const QByteArray& iName, const QByteArray& iHeaders,
                 const QByteArray& iContent) {
  ioBody += "--" + iBoundary + "\r\nContent-Disposition: form-data; name=\"" + iName + '"';
  ioBody += iHeaders + "\r\nContent-Transfer-Encoding: binary\r\n\r\n" + iContent + "\r\n";
}

QByteArray QuotedHeaderValue(const QString& iText) {
  QByteArray value = iText.toUtf8();
  value.replace('"', "%22").replace('\r', "").replace('\n', "");
  return '"' + value + '"';
}

}  // namespace

const TInstanceObjectClass& TDBClientDatabase::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBClientDatabase, TBaseDBConnection>(
      QStringLiteral("TDBClientDatabase"), {ClassIDAttribute(QStringLiteral("DBClient")),
                                            ClassDescriptionAttribute(QStringLiteral("TrevalonDB (Internet Client)"))});
  return info;
}

TDBClientDatabase::TDBClientDatabase(const Ref<IInstanceData>& iInstance) : TBaseDBConnection(iInstance, true) {}

TDBClientDatabase::~TDBClientDatabase() {
  StopConnection();
}

QString TDBClientDatabase::BaseURL() {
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
  return MakeRef<TDBClientBackend>(Instance(), BaseURL(), TDBBackendOptions{}, ReadTimeout());
}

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
  parameters->Add(QStringLiteral("date"));
  const Ref<IPersistentStorage> answer =
      PerformDBClientRequest(BaseURL(), QStringLiteral("GET"), path, parameters, {}, {}, ReadTimeout());
  if (answer->GetType() != ptString) return false;
  oDate = ISOToDateTime(answer->AsString()->GetValue(), 0);
  return oDate != 0;
}

void TDBClientDatabase::DeleteFile(const QString& iFilename) {
  QString path;
  if (!ResolveDBUrl(iFilename, false, path)) throw Exception(Translate("Invalid file URL."));
  ProcessRequest(QStringLiteral("DELETE"), path, {}, {}, {});
}

Ref<IFilePlaylistItem> TDBClientDatabase::UploadFileFromStream(QIODevice& iStream, qint64 iLength,
                                                               const Ref<IFilePlaylistItem>& iItem,
                                                               const QString& iStorage, const QString& iFilename,
                                                               const QString& iFolder, const QString& iReplaceID,
                                                               TDBOverwritePolicy iPolicy,
                                                               const Ref<IProgressIndicator>& iProgress) {
  const QByteArray data = iLength > 0 ? iStream.read(iLength) : iStream.readAll();
  if (iLength > 0 && data.size() != iLength) throw Exception(iStream.errorString());
  const QByteArray boundary = "----TrevalonUpload" + QUuid::createUuid().toByteArray(QUuid::Id128);
  const QByteArray mimeType =
      QMimeDatabase().mimeTypeForFile(iFilename, QMimeDatabase::MatchExtension).name().toUtf8();
  const QByteArray utf8 = "\r\nContent-Type: text/plain; charset=UTF-8";
  QByteArray body;
  AddFormPart(body, boundary, "file", "; filename=" + QuotedHeaderValue(iFilename) + "\r\nContent-Type: " + mimeType,
              data);
  AddFormPart(body, boundary, "item", "\r\nContent-Type: application/json; charset=UTF8",
              iItem ? iItem->Save()->AsJSon(false, true).toUtf8() : QByteArray());
  AddFormPart(body, boundary, "filename", utf8, iFilename.toUtf8());
  AddFormPart(body, boundary, "folder", utf8, iFolder.toUtf8());
  AddFormPart(body, boundary, "replaceID", utf8, iReplaceID.toUtf8());
  AddFormPart(body, boundary, "overwritePolicy", utf8, TEnum<TDBOverwritePolicy>::ToKey(iPolicy).toUtf8());
  body += "--" + boundary + "--\r\n";

  // No read time-out of its own: the configured one applies.
  TIdHTTPExWithProgress http(iProgress, iProgress, true, ReadTimeout());
  http.SetContentType(QStringLiteral("multipart/form-data; boundary=") + QString::fromLatin1(boundary));
  QByteArray reply;
  try {
    reply = http.Post(BaseURL() + FormatText(QStringLiteral("/storages/%s/files"), {iStorage}), body);
  } catch (const EHTTPProtocolError& error) {
    const QString text = FormatText(QStringLiteral("%s (%s)"), {QString::fromUtf8(http.ErrorBody()), error.Message()});
    // The library has the file already: the caller skips it rather than failing.
    if (error.StatusCode() == 409) throw EFileExists(text);
    throw Exception(text);
  }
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
