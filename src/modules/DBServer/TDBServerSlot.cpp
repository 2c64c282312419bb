/*
 * Manages the life of one database's server: its settings, its listeners, its pool of back ends
 * and its log. The constructor wires the REST server's callbacks to this object. Activation copies
 * the settings and storage folders into a form the connection threads read without the slot's
 * lock, then opens the listeners; deactivation closes them and empties the pool. Log lines from
 * any of these threads pass through AddLog, which stores them, notifies observers and calls the
 * sink.
 */
#include "modules/DBServer/TDBServerSlot.h"

#include "DB/IDBBackend.h"
#include "DB/SQL/ILocalDBConnection.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Serialization/PersistentFields.h"
#include "Classes/Tools/FileTools.h"
#include "modules/DBServer/DBServerWire.h"
#include "modules/REST/RESTRequestParams.h"
#include "modules/REST/TBaseRESTServer.h"

const TInstanceObjectClass& TDBServerSlot::ClassInfo() {
  // The defaults listed here are applied by the constructor and repeat the member initializers in
  // the header, so change both together.
  static const auto info = TInstanceObjectClass::Declare<TDBServerSlot, TConfigObject>(
      QStringLiteral("TDBServerSlot"),
      {ClassTypeDescriptionAttribute(QStringLiteral("DBServer slot")),
       PersistentXMLNodeNameAttribute(QStringLiteral("DBServerSlot")),
       PersistentFieldsAttribute(
           {PersistentEnum(&TDBServerSlot::fServerMode, QStringLiteral("ServerMode"), QStringLiteral("HTTP")),
            PersistentInteger(&TDBServerSlot::fPort, QStringLiteral("Port"), 8840),
            PersistentInteger(&TDBServerSlot::fSSLPort, QStringLiteral("SSLPort"), 9840),
            PersistentString(&TDBServerSlot::fSSLCertificateFile, QStringLiteral("SSLCertificateFile")),
            PersistentString(&TDBServerSlot::fSSLKeyFile, QStringLiteral("SSLKeyFile")),
            PersistentString(&TDBServerSlot::fSSLRootCertificateFile, QStringLiteral("SSLRootCertificateFile")),
            PersistentInteger(&TDBServerSlot::fMaxCachedConnections, QStringLiteral("MaxCachedConnections"), 5)})});
  return info;
}

TDBServerSlot::TDBServerSlot(const Ref<IInstanceData>& iInstance, const Ref<ILocalDBConnection>& iDatabase)
    : TConfigObject(iInstance),
      fDatabase(iDatabase),
      fServer(std::make_unique<TBaseRESTServer>(iInstance, FormatText(QStringLiteral("DBServer_%s"),
                                                                      {iDatabase->GetUniqueID()}))),
      fPool([this] { return fDatabase->GetBackend(); }) {
  ApplyFieldDefaults(ClassInfo());
  SetEnabled(false);
  fServer->SetOnLogRequest([this](const QString& iMessage) { AddLog(iMessage); });
  fServer->SetOnLogError([this](const QString& iMessage) { AddLog(iMessage); });
  // Uploads are read by their handler, after the login, straight into the storage's folder.
  fServer->SetStreamedBodyLimit([](const TRESTRequestInfo& iRequest) -> std::size_t {
    int version = 0;
    QString path;
    QString storage;
    const bool upload = iRequest.Method == QLatin1String("POST") && SplitDBServerPath(iRequest.Document, version, path) &&
                        MatchDBServerUploadPath(path, storage) &&
                        HasMediaType(iRequest.ContentType(), "multipart/form-data");
    return upload ? kMaxUploadBytes : 0;
  });
  fServer->SetOnProcessRequestAuthenticated(
      [this](TRESTRequestInfo& ioRequest, const TAuthInfo& iAuthInfo, TRESTResponseInfo& oResponse) {
        HandleAPIRequest(ioRequest, iAuthInfo, oResponse);
      });
}

// The stop belongs in this destructor: once it has ended, virtual calls no longer reach
// DoDeactivate here, and the server's callbacks use members that are about to go.
TDBServerSlot::~TDBServerSlot() {
  StopBeforeDestruction();
}

Ref<IStrings> TDBServerSlot::GetLog() {
  // The caller gets a copy, which it can read without the lock while connection threads go on
  // logging.
  const Ref<IStrings> result = MakeRef<TStringsAdapter>();
  std::lock_guard lock(fLogMutex);
  for (const QString& line : fLog) result->Add(line);
  return result;
}

QString TDBServerSlot::SettingsSection() {
  return FormatText(QStringLiteral("Database %s"), {fDatabase->GetUniqueID()});
}

QString TDBServerSlot::AuthScope() const {
  return fServer->Scope();
}

void TDBServerSlot::LoadSettings() {
  SetConfig(Instance()->GetConfig()->ReadSectionValues(QString::fromLatin1(kConfigCategory), SettingsSection()));
}

void TDBServerSlot::SaveSettings() {
  Instance()->GetConfig()->WriteSectionValues(QString::fromLatin1(kConfigCategory), SettingsSection(), GetConfig());
}

void TDBServerSlot::AddLog(const QString& iText, bool iError) {
  // The sink is copied under the lock and called after it is released, so a sink may itself log or
  // replace the sink without a deadlock.
  std::function<void(const QString&, bool)> sink;
  {
    std::lock_guard lock(fLogMutex);
    while (fLog.size() >= kMaxLogLines) fLog.removeFirst();
    // Room is made first: with 1000 lines stored, the oldest goes and this one makes 1000 again.
    fLog.append(iText);
    sink = fLogSink;
  }
  SendMessageWithData(QString::fromLatin1(kLogMessage), {iText});
  if (sink) sink(iText, iError);
}

void TDBServerSlot::SetLogSink(std::function<void(const QString&, bool)> iSink) {
  std::lock_guard lock(fLogMutex);
  fLogSink = std::move(iSink);
}

int TDBServerSlot::BoundPort() const {
  return fServer->BoundPort();
}

int TDBServerSlot::BoundSSLPort() const {
  return fServer->BoundSSLPort();
}

// Gives an empty string both for an unknown ID and for a storage without a folder; callers tell
// them apart by asking fStorageLocations first.
QString TDBServerSlot::StorageLocation(const QString& iStorage) const {
  return fStorageLocations.value(iStorage);
}

void TDBServerSlot::ReadStorages() {
  fStorageLocations.clear();
  const Ref<IStrings> storages = fDatabase->GetStorages();
  for (int i = 0; i < storages->GetCount(); ++i) {
    const QString id = storages->GetName(i);
    QString location;
    try {
      location = fDatabase->GetStorageLocation(id);
    } catch (const Exception&) {
      // A storage without a folder is served as one: its files answer "Invalid storage type".
    }
    fStorageLocations.insert(id, IncludeTrailingPathDelimiterIfNotEmpty(location));
  }
}

void TDBServerSlot::DoActivate() {
  try {
    // The storages must be read before the listeners open, since connection threads look them up
    // without a lock.
    ReadStorages();
    fServedMaxCachedConnections = fMaxCachedConnections;
    fPool.Clear();
    // Starting from the server's present settings keeps the values that the slot has no field for.
    TRESTServerSettings settings = fServer->Settings();
    settings.ServerMode = fServerMode;
    settings.Port = fPort;
    settings.SSLPort = fSSLPort;
    settings.SSLCertificateFile = fSSLCertificateFile;
    settings.SSLKeyFile = fSSLKeyFile;
    settings.SSLRootCertificateFile = fSSLRootCertificateFile;
    // The stations of a broadcaster often reach the server through one address (a NAT router or a
    // proxy), each with a few connections of its own.
    settings.Limits.MaxConnectionsPerAddress = kMaxConnectionsPerAddress;
    fServer->SetSettings(settings);
    fServer->SetActive(true);
    if (fServerMode == smHTTP || fServerMode == smBoth)
      AddLog(FormatText(Translate("HTTP Server started on port %d"), {fServer->BoundPort()}));
    if (fServerMode == smHTTPS || fServerMode == smBoth)
      AddLog(FormatText(Translate("HTTPS Server started on port %d"), {fServer->BoundSSLPort()}));
  } catch (const Exception& error) {
    // The error ends here and is not passed on; whoever activates the slot learns of it from the
    // log or from bound ports of 0.
    AddLog(FormatText(Translate("Error starting server: %s"), {error.Message()}), true);
  }
}

void TDBServerSlot::DoDeactivate() {
  // Read before the listeners close, as a closed one reports port 0. If none was open, the
  // configured port is named: 9840 in HTTPS mode with the default settings, otherwise 8840.
  int port = fServer->BoundPort() != 0 ? fServer->BoundPort() : fServer->BoundSSLPort();
  if (port == 0) port = fServerMode == smHTTPS ? fSSLPort : fPort;
  fServer->SetActive(false);
  AddLog(FormatText(Translate("Server on port %d stopped"), {port}));
  // Emptied after the listeners are closed, because requests that were still running give their
  // back ends back to the pool.
  fPool.Clear();
}
