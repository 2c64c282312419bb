/*
 * A database connection for tests whose back end is a fake with prepared answers. The constructor
 * creates the back end and fills in the configuration, one station and one storage; CreateBackend
 * hands out that same object for each login. Uploads do not reach the back end but are kept in a
 * list for the test to inspect.
 */
#include "TTestDBConnection.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Classes/Base/Exception.h"
#include "Classes/Objects/TClassAttributes.h"

#include <QIODevice>

const TInstanceObjectClass& TTestDBConnection::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTestDBConnection, TBaseDBConnection>(
      QStringLiteral("TTestDBConnection"), {ClassIDAttribute(QStringLiteral("TestDBConnection"))});
  return info;
}

TTestDBConnection::TTestDBConnection(const Ref<IInstanceData>& iInstance, TDBCapabilities iCapabilities)
    : TBaseDBConnection(iInstance), Backend(MakeRef<TFakeDBBackend>(iInstance)), fCapabilities(iCapabilities) {
  Backend->Answer("GET", "/config", R"({"dbid":"radio"})");
  Backend->Answer("GET", "/stations", R"([{"ID":"1","Name":"Main"}])");
  Backend->Answer("GET", "/storages", R"([{"ID":"3","Name":"Music","DefaultLocation":"/srv/audio"}])");
  // The same ID as the "dbid" in the prepared configuration; change both together.
  SetDatabaseID("radio");
}

TTestDBConnection::~TTestDBConnection() {
  // Has to happen here: Backend is destroyed before the base class destructor runs, so stopping
  // there would come too late for it.
  StopConnection();
}

Ref<IDBBackend> TTestDBConnection::CreateBackend(const QString&, const QString& iPassword) {
  // Only this password is refused, which lets a test provoke a failed login.
  if (iPassword == QLatin1String("wrong")) throw Exception(QStringLiteral("Login refused."));
  return Backend;
}

Ref<IFilePlaylistItem> TTestDBConnection::UploadFileFromStream(QIODevice& iStream, qint64 iLength,
                                                               const Ref<IFilePlaylistItem>& iItem,
                                                               const QString& iStorage, const QString& iFilename,
                                                               const QString& iFolder, const QString& iReplaceID,
                                                               TDBOverwritePolicy iPolicy,
                                                               const Ref<IProgressIndicator>&) {
  // A length of 0 reads the stream to its end, any other reads at most that many bytes. The length
  // is recorded as passed, so 0 stays visible next to the data.
  Uploads.push_back({iLength == 0 ? iStream.readAll() : iStream.read(iLength), iLength,
                     {iStorage, iFilename, iFolder, iReplaceID, TEnum<TDBOverwritePolicy>::ToKey(iPolicy)}});
  return iItem;
}
