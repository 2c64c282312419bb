/*
 * Connects the program to a library database through a back end and keeps what was learned at
 * login: rights, stations, storages and their locations. Login creates the back end and
 * AfterConnect checks it, then publishes everything under one update lock. Until then, and again
 * after a disconnect, a TDisconnectedDBBackend fills fBackend, so the field can be used without a
 * null test. Requests take a reference to the back end under the read lock and run outside it.
 * File names are translated through fLocations on the way in and out.
 */
#include "DB/TBaseDBConnection.h"

#include "DB/EDBSchemaMismatch.h"
#include "DB/IDBAdvertisingModule.h"
#include "DB/TDisconnectedDBBackend.h"
#include "DB/TPlaylistCache.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/NaturalCompare.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/TStandardAttributeList.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TThreadMessageQueue.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kDatabaseIDKey = QStringLiteral("DatabaseID");
const QString kStationKey = QStringLiteral("Station");
const QString kLimitUserLevelKey = QStringLiteral("LimitUserLevel");
const QString kUserKey = QStringLiteral("User");
const QString kPasswordKey = QStringLiteral("Password");
const QString kCacheIntervalKey = QStringLiteral("PlaylistCacheInterval");
const QString kCacheHoursKey = QStringLiteral("PlaylistCacheHours");
const QString kOverrideKey = QStringLiteral("StorageLocation");
const QString kBackupKey = QStringLiteral("BackupStorageLocation");
const QString kCacheKey = QStringLiteral("CacheStorageLocation");

// Writes one key per storage, the prefix followed by the storage ID: a backup location for storage
// 3 goes under "BackupStorageLocation3". ReadLocations takes the ID back out of the key.
void WriteLocations(IConfigValues& oValues, const QString& iPrefix, const TStorageLocations::TEntries& iEntries) {
  for (const auto& [storage, location] : iEntries) oValues.WriteString(iPrefix + storage, location);
}

// The entries of every key "<prefix><digits>"; other keys of the prefix ("StorageLocationX") are
// ignored.
TStorageLocations::TEntries ReadLocations(IConfigValues& iValues, const QString& iPrefix) {
  // The leading anchor matters because "StorageLocation" is also the tail of the backup and cache
  // keys: without it, "BackupStorageLocation3" would be read as an override for storage 3.
  const QRegularExpression key(QStringLiteral("^%1(\\d+)$").arg(iPrefix));
  TStorageLocations::TEntries result;
  for (int i = 0; i < iValues.GetCount(); ++i)
    if (const QRegularExpressionMatch match = key.match(iValues.GetName(i)); match.hasMatch())
      TStorageLocations::Set(result, match.captured(1), iValues.GetValueFromIndex(i));
  return result;
}

// Loads an attribute list from the XML text of a configuration value; a broken value leaves it.
void LoadAttributeList(const Ref<IInstanceData>& iInstance, const Ref<IStandardAttributeList>& iList,
                       const QString& iXML) {
  // An empty text, like a document without a root element, leaves the list as it stands.
  if (iXML.isEmpty()) return;
  try {
    const Ref<ISXMLDocument> document = iInstance->GetFactory()->CreateXMLDocumentFromString(iXML);
    if (const Ref<ISXMLNode> root = document->GetDocumentElement()) iList->LoadFromXML(root);
  } catch (const Exception&) {
    // An attribute list the database holds in a form this program cannot read is not a reason to
    // refuse the connection: items still load, only without the list's choices.
  }
}

}  // namespace

const TInstanceObjectClass& TBaseDBConnection::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBaseDBConnection, TBaseDatabase>(QStringLiteral("TBaseDBConnection"), {});
  return info;
}

// fCachedPermissions is initialised from fBackend, so fBackend has to be declared before it in the
// class. The rights start as those of the disconnected back end.
TBaseDBConnection::TBaseDBConnection(const Ref<IInstanceData>& iInstance, bool iUseDBUrls)
    : TBaseDatabase(iInstance),
      fUseDBUrls(iUseDBUrls),
      fBackend(MakeRef<TDisconnectedDBBackend>(iInstance)),
      fCachedPermissions(fBackend->GetPermissions()),
      fStations(MakeRef<TStringsAdapter>()),
      fStorages(MakeRef<TStringsAdapter>()),
      fPlaylistStandardAttributes(MakeRef<TStandardAttributeList>(iInstance)),
      fAdvertisingModuleAvailable(GetModule<IDBAdvertisingModule>(iInstance, false) != nullptr) {}

// The cache was built with a reference to this connection, so it goes first, while the members it
// may use still exist.
TBaseDBConnection::~TBaseDBConnection() {
  fPlaylistCache.reset();
}

// Ends the cache before the database stops, as the cache works through this connection.
void TBaseDBConnection::StopConnection() {
  fPlaylistCache.reset();
  StopDatabase();
}

std::unique_ptr<TMessageQueue> TBaseDBConnection::CreateMessageQueue() {
  // A thread of its own: a log request waits for the database, and the shared dispatch thread serves
  // every default queue of the process.
  auto queue = std::make_unique<TThreadMessageQueue>(Instance(), tpLower, false, ClassType().Name());
  if (const Ref<ILogger> logger = Instance()->GetLogger()) queue->BeginObserve(logger.Get());
  // Here rather than in the constructor: only now does the concrete class answer its capabilities.
  if (GetDBCapabilities().Contains(dbcPlaylistCaching)) fPlaylistCache = std::make_unique<TPlaylistCache>(*this);
  return queue;
}

QString TBaseDBConnection::GetUniqueID() {
  return QStringLiteral("TrevalonDB:") + GetDatabaseID();
}

QString TBaseDBConnection::GetDefaultCaption() {
  return Translate("Database");
}

void TBaseDBConnection::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  // The concrete class decides which settings apply. Those it has no capability for are left out
  // here and skipped again by LoadFromConfigValues.
  const TDBCapabilities capabilities = GetDBCapabilities();
  oValues->WriteString(kDatabaseIDKey, fDatabaseID);
  oValues->WriteString(kStationKey, fStation);
  TDBOptions::ToConfigValues(*oValues, fOptions);
  // The default is not written; loading takes a missing key as ulAdmin, so the value survives the
  // round trip.
  if (fLimitUserLevel != ulAdmin) oValues->WriteString(kLimitUserLevelKey, TEnum<TDBUserLevel>::ToKey(fLimitUserLevel));
  if (capabilities.Contains(dbcLoginCredentials)) {
    oValues->WriteString(kUserKey, fUser);
    oValues->WritePassword(kPasswordKey, fPassword);
  }
  if (capabilities.Contains(dbcPlaylistCaching)) {
    oValues->WriteInteger(kCacheIntervalKey, fPlaylistCacheInterval);
    oValues->WriteInteger(kCacheHoursKey, fPlaylistCacheHours);
  }
  if (capabilities.Contains(dbcStorageRedirection)) WriteLocations(*oValues, kOverrideKey, fOverrideLocations);
  WriteLocations(*oValues, kBackupKey, fLocations.Backups);
  WriteLocations(*oValues, kCacheKey, fLocations.Caches);
  TBaseDatabase::SaveToConfigValues(oValues);
}

void TBaseDBConnection::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseDatabase::LoadFromConfigValues(iValues);
  const TDBCapabilities capabilities = GetDBCapabilities();
  fDatabaseID = iValues->ReadString(kDatabaseIDKey, {});
  // A missing station becomes "1" and a missing database ID becomes empty, whatever was set
  // before. User, password and the cache settings keep their present values instead.
  fStation = iValues->ReadString(kStationKey, QStringLiteral("1"));
  fOptions = TDBOptions::FromConfigValues(*iValues, fOptions);
  fLimitUserLevel = TEnum<TDBUserLevel>::FromKey(iValues->ReadString(kLimitUserLevelKey, {}), ulAdmin);
  if (capabilities.Contains(dbcLoginCredentials)) {
    fUser = iValues->ReadString(kUserKey, fUser);
    fPassword = iValues->ReadPassword(kPasswordKey, fPassword);
  }
  if (capabilities.Contains(dbcPlaylistCaching)) {
    fPlaylistCacheInterval = iValues->ReadInteger(kCacheIntervalKey, fPlaylistCacheInterval);
    fPlaylistCacheHours = iValues->ReadInteger(kCacheHoursKey, fPlaylistCacheHours);
  }
  // Cleared even without the capability, so no overrides from earlier settings stay behind.
  fOverrideLocations.clear();
  if (capabilities.Contains(dbcStorageRedirection)) fOverrideLocations = ReadLocations(*iValues, kOverrideKey);
  fLocations.Backups = ReadLocations(*iValues, kBackupKey);
  fLocations.Caches = ReadLocations(*iValues, kCacheKey);
}

Ref<IDBPermissions> TBaseDBConnection::GetPermissions() {
  TReadGuard guard(*this);
  // A clone, so callers can change what they get without touching the cached rights. GetStations
  // and GetStorages do the same with their lists.
  return Supports<IDBPermissions>(fCachedPermissions->Clone());
}

Ref<IDBBackend> TBaseDBConnection::GetBackend() {
  // Creates a further back end with the configured login on each call; the one in fBackend, which
  // serves this connection's own requests, is not handed out.
  return CreateBackend(GetUser(), GetPassword());
}

Ref<IStrings> TBaseDBConnection::GetStations() {
  TReadGuard guard(*this);
  return fStations->Clone();
}

Ref<IStrings> TBaseDBConnection::GetStorages() {
  TReadGuard guard(*this);
  return fStorages->Clone();
}

QString TBaseDBConnection::GetStorageLocation(const QString& iStorage) {
  TReadGuard guard(*this);
  const QString location = TStorageLocations::Find(fLocations.Locations, iStorage);
  // Raised for an unknown storage and equally for one whose location is empty, since the lookup
  // result is the same for both.
  if (location.isEmpty()) throw Exception(Translate("Invalid storage"));
  return location;
}

Ref<IStrings> TBaseDBConnection::GetOverrideLocations() {
  TReadGuard guard(*this);
  return TStorageLocations::ToStrings(fOverrideLocations);
}

void TBaseDBConnection::SetOverrideLocations(const Ref<IStrings>& iValue) {
  // Without the capability the new value is dropped silently, and nothing is raised.
  if (!GetDBCapabilities().Contains(dbcStorageRedirection)) return;
  TUpdateGuard guard(*this);
  // This does not move the storages in use: fLocations.Locations is worked out from the overrides
  // in AfterConnect, so a change takes effect with the next login. Backup and cache locations sit
  // in fLocations itself and apply at once.
  fOverrideLocations = TStorageLocations::FromStrings(iValue);
}

Ref<IStrings> TBaseDBConnection::GetBackupLocations() {
  TReadGuard guard(*this);
  return TStorageLocations::ToStrings(fLocations.Backups);
}

void TBaseDBConnection::SetBackupLocations(const Ref<IStrings>& iValue) {
  TUpdateGuard guard(*this);
  fLocations.Backups = TStorageLocations::FromStrings(iValue);
}

Ref<IStrings> TBaseDBConnection::GetCacheLocations() {
  TReadGuard guard(*this);
  return TStorageLocations::ToStrings(fLocations.Caches);
}

void TBaseDBConnection::SetCacheLocations(const Ref<IStrings>& iValue) {
  TUpdateGuard guard(*this);
  fLocations.Caches = TStorageLocations::FromStrings(iValue);
}

QString TBaseDBConnection::AdjustSingleFilenameForward(const QString& iFilename) {
  TReadGuard guard(*this);
  return fLocations.Forward(iFilename);
}

QString TBaseDBConnection::AdjustSingleFilenameBackward(const QString& iFilename) {
  TReadGuard guard(*this);
  return fLocations.AdjustBackward(iFilename);
}

void TBaseDBConnection::TranslateFilenamesForward(const Ref<IPlaylistItem>& iItem) {
  // Items that are not file items have no file names to translate and pass through unchanged.
  if (const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(iItem)) {
    TReadGuard guard(*this);
    fLocations.ForwardItem(*file);
  }
}

void TBaseDBConnection::TranslateFilenamesBackwards(const Ref<IPlaylistItem>& iItem) {
  if (const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(iItem)) {
    TReadGuard guard(*this);
    fLocations.BackwardItem(*file);
  }
}

void TBaseDBConnection::TranslateTree(const Ref<IPlaylistItem>& iItem, bool iForward) {
  // Walks the item's tree so that files inside containers are translated too. The read lock is
  // taken anew for each file item, not held across the walk.
  iItem->Traverse([&](const Ref<IPlaylistItem>& iNested) {
    if (iForward)
      TranslateFilenamesForward(iNested);
    else
      TranslateFilenamesBackwards(iNested);
  });
}

Ref<IPlaylistItem> TBaseDBConnection::DeserializePlaylistItem(const Ref<IPersistentObject>& iObject) {
  const Ref<IPlaylistItem> item = CreatePlaylistItemFromPersistentObject(Instance(), iObject);
  item->SetDatabase(GetUniqueID());
  // The object carries file names as the database gives them, so the whole tree is translated
  // forward before anyone else sees the item. Skipping this would hand out untranslated names.
  TranslateTree(item, true);
  return item;
}

TDatabaseCapabilities TBaseDBConnection::GetCapabilities() {
  TDatabaseCapabilities result{dcReverseLookup};
  TReadGuard guard(*this);
  // The level must lie above ulFolderManager; a folder manager does not get dcUpdateItem. The
  // cached rights already include the configured limit, and while disconnected they are those of
  // the disconnected back end.
  if (fCachedPermissions->GetUserLevel() > ulFolderManager) result.Include(dcUpdateItem);
  return result;
}

bool TBaseDBConnection::CheckConnectionAlive() {
  return ReadLocked(fBackend)->IsConnectionAlive();
}

void TBaseDBConnection::DoConnect() {
  Login(GetUser(), GetPassword());
}

void TBaseDBConnection::DoDisconnect() {
  // Back end and rights are replaced together. If the old rights stayed, GetCapabilities could go
  // on offering updates for a closed connection.
  fBackend = MakeRef<TDisconnectedDBBackend>(Instance());
  fCachedPermissions = fBackend->GetPermissions();
}

void TBaseDBConnection::ConnectWithLogin(const QString& iUser, const QString& iPassword) {
  // Takes the same path as DoConnect, but with the login given here in place of the configured
  // one.
  ConnectWith([&] { Login(iUser, iPassword); });
}

void TBaseDBConnection::Login(const QString& iUser, const QString& iPassword) {
  // A database that answers but is not the one configured, or whose schema this program cannot
  // serve, stays so however often the connect thread tries: it stops at the first refusal (logged
  // once) until the settings change.
  const auto refuse = [this] {
    TUpdateGuard guard(*this);
    SetState(dsDisconnected);
  };
  Ref<IDBBackend> backend;
  // Of the failures in creating the back end, a schema mismatch alone counts as a refusal. Others
  // pass through without a state change here, for instance a server that cannot be reached.
  try {
    backend = CreateBackend(iUser, iPassword);
  } catch (const EDBSchemaMismatch&) {
    refuse();
    throw;
  }
  // The back end exists by now, so any Exception from its checks or first requests counts as a
  // refusal. fBackend still holds the previous back end, as AfterConnect replaces it in its last
  // step.
  try {
    AfterConnect(backend);
  } catch (const Exception&) {
    refuse();
    throw;
  }
}

// Takes the back end as an argument because AfterConnect needs answers before fBackend is set,
// when ConnectedBackend could not yet supply it.
Ref<IPersistentStorage> TBaseDBConnection::RequestOn(const Ref<IDBBackend>& iBackend, const QString& iMethod,
                                                     const QString& iURL) {
  TDBRequest request;
  request.Method = iMethod;
  request.Document = iURL;
  request.Station = GetStation();
  return iBackend->ProcessRequest(request, {});
}

// Collects everything in local variables first and changes the connection at the end, so a refused
// database leaves the stations, storages and rights as they were.
void TBaseDBConnection::AfterConnect(const Ref<IDBBackend>& iBackend) {
  const Ref<IPersistentObject> config = RequestOn(iBackend, QStringLiteral("GET"), QStringLiteral("/config"))->AsObject();
  const QString expectedID = GetDatabaseID();
  // A configuration without "dbid" reads as an empty ID and is refused unless the expected ID is
  // empty too. The comparison is exact, including case.
  const QString foundID = config->FindString(QStringLiteral("dbid"), {});
  if (foundID != expectedID)
    throw EMessage(
        FormatText(Translate("Database ID does not match. Expected: %s. Found: %s"), {expectedID, foundID}));

  const Ref<IDBPermissions> permissions = iBackend->GetPermissions();
  // The limit can lower the level but not raise it: rights at or below the limit stay as the back
  // end gave them.
  if (const TDBUserLevel limit = GetLimitUserLevel(); permissions->GetUserLevel() > limit)
    permissions->SetUserLevel(limit);

  QList<std::pair<QString, QString>> stations;
  const Ref<IPersistentArray> stationObjects = RequestOn(iBackend, QStringLiteral("GET"), QStringLiteral("/stations"))->AsArray();
  for (int i = 0; i < stationObjects->GetCount(); ++i) {
    const Ref<IPersistentObject> station = stationObjects->GetItem(i)->AsObject();
    stations.append({station->FindString(QStringLiteral("ID"), {}), station->FindString(QStringLiteral("Name"), {})});
  }
  // The natural order puts "Studio 2" before "Studio 10". The sort is stable, so stations whose
  // names compare equal keep the order the back end sent; without the option that order stands for
  // the entire list.
  if (GetOptions().Contains(dboStationsAlphaSort))
    std::stable_sort(stations.begin(), stations.end(),
                     [](const auto& iA, const auto& iB) { return CompareTextNatural(iA.second, iB.second) < 0; });
  const QString station = GetStation();
  // IDs are compared as text, so a configured "01" does not match station "1". An empty station
  // list ends here too, because none_of is true for an empty range.
  if (std::none_of(stations.begin(), stations.end(), [&](const auto& iEntry) { return iEntry.first == station; }))
    throw Exception(FormatText(Translate("Invalid station ID: %s. Please check configuration."), {station}));

  const Ref<IStrings> storages = MakeRef<TStringsAdapter>();
  TStorageLocations::TEntries locations;
  const Ref<IPersistentArray> storageObjects = RequestOn(iBackend, QStringLiteral("GET"), QStringLiteral("/storages"))->AsArray();
  {
    // Guards the overrides and the database ID read in the loop. The request for the storages is
    // made before the lock is taken, so nobody waits on the lock for the database to answer.
    TReadGuard guard(*this);
    for (int i = 0; i < storageObjects->GetCount(); ++i) {
      const Ref<IPersistentObject> storage = storageObjects->GetItem(i)->AsObject();
      const QString id = storage->FindString(QStringLiteral("ID"), {});
      storages->SetValue(id, storage->FindString(QStringLiteral("Name"), {}));
      TStorageLocations::Set(locations, id,
                             TStorageLocations::LocationOf(TStorageLocations::Find(fOverrideLocations, id), fUseDBUrls,
                                                           fDatabaseID, id,
                                                           storage->FindString(QStringLiteral("DefaultLocation"), {})));
    }
  }
  // Comes after the checks on ID and station, so a database refused by them does not alter the
  // attribute lists. A missing member reads as empty and leaves its list unchanged.
  LoadAttributeList(Instance(), GetStandardAttributes(), config->FindString(QStringLiteral("StandardAttributes"), {}));
  LoadAttributeList(Instance(), fPlaylistStandardAttributes, config->FindString(QStringLiteral("PlaylistAttributes"), {}));

  // From here on the results are published in one update: no reader can see the new back end with
  // the old rights, or new storages with old locations.
  TUpdateGuard guard(*this);
  fBackend = iBackend;
  fCachedPermissions = permissions;
  fStations->Clear();
  // Adds the stations in the order settled above, which is the order GetStations hands on.
  for (const auto& [id, name] : stations) fStations->AddValue(id, name);
  fStorages = storages;
  fLocations.Locations = locations;
}

Ref<IPersistentStorage> TBaseDBConnection::ProcessRequestForStation(const QString& iStation, const QString& iMethod,
                                                                   const QString& iURL,
                                                                   const Ref<IStrings>& iParameters,
                                                                   const Ref<IPersistentStorage>& iUploadDocument,
                                                                   const Ref<IProgressIndicator>& iProgress) {
  // Raises when not connected. The local reference keeps this back end alive to the end of the
  // request, even if a disconnect replaces fBackend meanwhile.
  const Ref<IDBBackend> backend = ConnectedBackend();
  // The back end serialises its requests itself; the connection's lock stays free meanwhile.
  TDBRequest request;
  request.Method = iMethod;
  request.Document = iURL;
  request.Station = iStation;
  request.Parameters = iParameters;
  request.UploadDocument = iUploadDocument;
  return backend->ProcessRequest(request, iProgress);
}

Ref<IPersistentStorage> TBaseDBConnection::ProcessRequest(const QString& iMethod, const QString& iURL,
                                                         const Ref<IStrings>& iParameters,
                                                         const Ref<IPersistentStorage>& iUploadDocument,
                                                         const Ref<IProgressIndicator>& iProgress) {
  // Adds the configured station; use ProcessRequestForStation directly to act for another one.
  // Request is a further name for this same path.
  return ProcessRequestForStation(GetStation(), iMethod, iURL, iParameters, iUploadDocument, iProgress);
}

Ref<IPersistentStorage> TBaseDBConnection::Request(const QString& iMethod, const QString& iURL,
                                                  const Ref<IStrings>& iParameters,
                                                  const Ref<IPersistentStorage>& iUploadDocument,
                                                  const Ref<IProgressIndicator>& iProgress) {
  return ProcessRequest(iMethod, iURL, iParameters, iUploadDocument, iProgress);
}

Ref<IDBBackend> TBaseDBConnection::ConnectedBackend() {
  TReadGuard guard(*this);
  // Checked under the same lock that covers the read of fBackend, so the state and the back end
  // belong together.
  RequireConnected();
  return fBackend;
}

TDBBackendCapabilities TBaseDBConnection::BackendCapabilities() {
  // Does not require a connection: while disconnected, the answer comes from the disconnected back
  // end.
  return ReadLocked(fBackend)->GetCapabilities();
}

QString TBaseDBConnection::PathArgument(const QString& iArgument) {
  // Refuses what would change the shape of a request path: "a/b" would add a segment, "?" would
  // start the parameters, and ".." could be taken as a step upwards. Refused text raises and is
  // not escaped. Ordinary text such as "12" comes back unchanged, and so does an empty argument,
  // so callers that need a value must check for it.
  const bool refused =
      iArgument == QLatin1String(".") || iArgument == QLatin1String("..") ||
      std::any_of(iArgument.begin(), iArgument.end(), [](QChar iChar) {
        return iChar == u'/' || iChar == u'?' || iChar == u'#' || iChar == u'%' || iChar.category() == QChar::Other_Control;
      });
  if (refused) throw Exception(FormatText(Translate("Invalid path argument: %s"), {iArgument}));
  return iArgument;
}

Ref<IStrings> TBaseDBConnection::Parameters(std::initializer_list<QString> iLines) {
  const Ref<IStrings> result = MakeRef<TStringsAdapter>();
  // Lines go in as written and in order: "name=value" for a parameter, a bare name for a flag, the
  // two forms that TSQLRequest reads with Param and Flag.
  for (const QString& line : iLines) result->Add(line);
  return result;
}
