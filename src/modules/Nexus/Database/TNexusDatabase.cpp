/*
 * Keeps the stored settings of a scheduling-server database, opens and closes its connection and
 * fills the browse tree from the server. Setters hand SetField a change mask that tells whether an
 * active database has to restart. DoConnect builds a client from a copy of the configured server's
 * settings and tries it with a ping before it puts it into the fields. The tree requests then
 * reach that client through Backend(), until DoDisconnect drops it.
 */
#include "modules/Nexus/Database/TNexusDatabase.h"

#include "modules/Nexus/Database/NexusHistoryID.h"
#include "modules/Nexus/INexusModule.h"
#include "modules/Nexus/TNexusBackendSettings.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/TPlaylistImportSettings.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IDatabaseTree.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TThreadMessageQueue.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

// What a connection uses restarts an active database (0x4) and is announced (0x10000); the rest is
// read at each use.
constexpr std::uint32_t kNexusConnectionChanged = 0x10004;
constexpr std::uint32_t kNexusSettingChanged = 0x10000;

}  // namespace

// The quoted names are the keys under which the settings are stored, so renaming one loses the
// values already saved. Defaults given here reach a new object through ApplyFieldDefaults in the
// constructor. The region suffixes are not in this list; SaveToConfigValues and
// LoadFromConfigValues handle them.
const TInstanceObjectClass& TNexusDatabase::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TNexusDatabase, TBaseAutoLockingDatabase>(
      QStringLiteral("TNexusDatabase"),
      {ClassIDAttribute(QStringLiteral("MusicMasterNexus")),
       ClassDescriptionAttribute(QStringLiteral("MusicMaster Nexus Server")),
       PersistentFieldsAttribute(
           {PersistentString(&TNexusDatabase::fNexusURL, QStringLiteral("NexusURL")),
            PersistentString(&TNexusDatabase::fNexusStation, QStringLiteral("NexusStation")),
            PersistentEnum(&TNexusDatabase::fMetadataSource, QStringLiteral("MetadataSource"),
                           QStringLiteral("MusicMaster")),
            PersistentString(&TNexusDatabase::fMetadataDatabase, QStringLiteral("MetadataDatabase")),
            PersistentString(&TNexusDatabase::fMetadataDatabaseID, QStringLiteral("MetadataDatabaseID"),
                             QStringLiteral("$SONGID")),
            PersistentString(&TNexusDatabase::fMetadataDatabaseIDRegEx, QStringLiteral("MetadataDatabaseIDRegEx")),
            PersistentString(&TNexusDatabase::fVersionAttribute, QStringLiteral("VersionAttribute"),
                             QStringLiteral("transition")),
            PersistentString(&TNexusDatabase::fDefaultVersion, QStringLiteral("DefaultVersion")),
            PersistentEnumSet(&TNexusDatabase::fOptions, QStringLiteral("Options"), QStringLiteral("Option")),
            PersistentSerializable(&TNexusDatabase::fAdImportSettings, QStringLiteral("AdvertisingImport")),
            PersistentString(&TNexusDatabase::fAdvertisingLogNotePrefix, QStringLiteral("AdvertisingLogNotePrefix"),
                             QStringLiteral("Traffic")),
            PersistentString(&TNexusDatabase::fExternalContentLogNotePrefix,
                             QStringLiteral("ExternalContentLogNotePrefix"), QStringLiteral("EXTERNAL")),
            PersistentString(&TNexusDatabase::fExternalContentDirectory,
                             QStringLiteral("ExternalContentDirectory")),
            PersistentStringsMap(&TNexusDatabase::fColors, QStringLiteral("Colors"), QStringLiteral("Color"),
                                 QStringLiteral("Key"), QStringLiteral("Value"), false)})});
  return info;
}

TNexusDatabase::TNexusDatabase(const Ref<IInstanceData>& iInstance)
    : TBaseAutoLockingDatabase(iInstance),
      fAdImportSettings(MakeRef<TPlaylistImportSettings>(iInstance)),
      fColors(MakeRef<TStringsAdapter>()),
      fSettings(MakeRef<TNexusBackendSettings>(iInstance)) {
  ApplyFieldDefaults(ClassInfo());
  // Built after the defaults are applied, so that GetUniqueID has a value before the first update.
  fUniqueID = FormatText(QStringLiteral("Nexus:%s:%s"), {fNexusURL, fNexusStation});
}

// Stopping has to happen here, while this class's members and overrides still exist; from the base
// destructor, virtual calls would no longer reach them.
TNexusDatabase::~TNexusDatabase() {
  StopDatabase();
}

std::unique_ptr<TMessageQueue> TNexusDatabase::CreateMessageQueue() {
  // A thread of its own: a play report waits for the server, which must not hold up the shared
  // dispatch thread or the player that announced the item.
  auto queue = std::make_unique<TThreadMessageQueue>(Instance(), tpLower, false, ClassType().Name());
  if (const Ref<ILogger> logger = Instance()->GetLogger()) queue->BeginObserve(logger.Get());
  return queue;
}

// Derives the unique ID again from the URL and the station, so that it follows a change of either
// and GetUniqueID only has to read a field.
void TNexusDatabase::IncUpdateState() {
  TBaseAutoLockingDatabase::IncUpdateState();
  fUniqueID = FormatText(QStringLiteral("Nexus:%s:%s"), {fNexusURL, fNexusStation});
}

void TNexusDatabase::SetNexusURL(const QString& iValue) {
  SetField(fNexusURL, kNexusConnectionChanged, iValue);
}

void TNexusDatabase::SetNexusStation(const QString& iValue) {
  SetField(fNexusStation, kNexusConnectionChanged, iValue);
}

// Counts as a connection change, like the metadata database, because DoConnect uses both to look
// up the other database and keeps the object it finds.
void TNexusDatabase::SetMetadataSource(TNexusMetadataSource iValue) {
  SetField(fMetadataSource, kNexusConnectionChanged, iValue);
}

void TNexusDatabase::SetMetadataDatabase(const QString& iValue) {
  SetField(fMetadataDatabase, kNexusConnectionChanged, iValue);
}

void TNexusDatabase::SetMetadataDatabaseID(const QString& iValue) {
  SetField(fMetadataDatabaseID, kNexusSettingChanged, iValue);
}

void TNexusDatabase::SetMetadataDatabaseIDRegEx(const QString& iValue) {
  SetField(fMetadataDatabaseIDRegEx, kNexusSettingChanged, iValue);
}

void TNexusDatabase::SetVersionAttribute(const QString& iValue) {
  SetField(fVersionAttribute, kNexusSettingChanged, iValue);
}

void TNexusDatabase::SetDefaultVersion(const QString& iValue) {
  SetField(fDefaultVersion, kNexusSettingChanged, iValue);
}

void TNexusDatabase::SetOptions(const TNexusOptions& iValue) {
  SetField(fOptions, kNexusSettingChanged, iValue);
}

// Hands out the stored object itself, so changes made through it do not pass through a SetField of
// this class.
Ref<IPlaylistImportSettings> TNexusDatabase::GetAdImportSettings() {
  return Supports<IPlaylistImportSettings>(fAdImportSettings);
}

void TNexusDatabase::SetAdvertisingLogNotePrefix(const QString& iValue) {
  SetField(fAdvertisingLogNotePrefix, kNexusSettingChanged, iValue);
}

void TNexusDatabase::SetExternalContentLogNotePrefix(const QString& iValue) {
  SetField(fExternalContentLogNotePrefix, kNexusSettingChanged, iValue);
}

void TNexusDatabase::SetRegionSuffixes(const TRegionStringArray& iValue) {
  SetField(fRegionSuffixes, kNexusSettingChanged, iValue);
}

// Writes "RegionSuffix1" to "RegionSuffix255" beside the declared fields and leaves out empty
// suffixes. Index 0 is never stored.
void TNexusDatabase::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseAutoLockingDatabase::SaveToConfigValues(oValues);
  for (int region = 1; region <= kRegionCount; ++region)
    if (!fRegionSuffixes[region].isEmpty())
      oValues->WriteString(QStringLiteral("RegionSuffix%1").arg(region), fRegionSuffixes[region]);
}

void TNexusDatabase::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseAutoLockingDatabase::LoadFromConfigValues(iValues);
  // Assigned for every region, because an empty suffix has no entry: skipping absent ones would
  // keep the text from before the load.
  for (int region = 1; region <= kRegionCount; ++region)
    fRegionSuffixes[region] = iValues->ReadString(QStringLiteral("RegionSuffix%1").arg(region));
}

QString TNexusDatabase::GetDefaultCaption() {
  return FormatText(QStringLiteral("MusicMaster (%s)"), {GetNexusStation()});
}

// Worked out at each call, so the update capability follows the metadata source and the field
// mapping of the moment.
TDatabaseCapabilities TNexusDatabase::GetCapabilities() {
  TDatabaseCapabilities result = TBaseAutoLockingDatabase::GetCapabilities();
  if (CanUpdateSongs()) result += TDatabaseCapabilities{dcUpdateItem};
  return result;
}

bool TNexusDatabase::CanUpdateSongs() {
  TReadGuard guard(*this);
  if (fMetadataSource != nmsMusicMaster) return false;
  // DoDisconnect does not clear these settings, so after a disconnect the answer still rests on
  // the mapping of the last connection. A field ID of 0 means that the field is not mapped.
  const TNexusStationConfig master = fSettings->GetStationConfig(nstMaster);
  const TNexusStationConfig& target = master.ID.isEmpty() ? fSettings->GetStationConfig(nstDefault) : master;
  return target.FieldID(nffMetadata) != 0;
}

// The reference ends with the client in DoDisconnect, so callers should fetch it anew for each
// operation and not store it.
TNexusBackend& TNexusDatabase::Backend() {
  if (!fBackend) throw Exception(Translate("Not connected."));
  return *fBackend;
}

void TNexusDatabase::AddAllFieldsToRequest(const TNexusRequest& iRequest) {
  Backend().AddFieldsToRequest(iRequest, nstDefault, TNexusFixedFields::AllValues(), true);
}

// Works in three steps: copy the settings under a read guard, set up and try the connection with
// local objects, then publish the result under an update guard. An exception on the way leaves the
// client, settings and metadata database of before in place.
void TNexusDatabase::DoConnect() {
  QString url;
  QString station;
  QString metadataDatabase;
  TNexusMetadataSource source;
  {
    TReadGuard guard(*this);
    url = fNexusURL;
    station = fNexusStation;
    metadataDatabase = fMetadataDatabase;
    source = fMetadataSource;
  }
  const Ref<INexusModule> module = GetModule<INexusModule>(Instance(), true);
  const Ref<INexusBackendSettings> found = module->GetBackends()->FindByURLAndStation(url, station);
  const Ref<INexusBackendSettings> settings = MakeRef<TNexusBackendSettings>(Instance());
  // The client gets a settings object of its own, so that later edits to the module's list of
  // servers do not reach a running connection.
  settings->SetConfig(found->GetConfig());
  TNexusBackend::TOwner backend = TNexusBackend::Create(Instance(), settings);
  // Makes an unreachable server show up while connecting and not at the first browse or schedule
  // request.
  backend->PerformRequest(backend->PrepareRequest(QStringLiteral("ping"), nstDefault), true);
  Ref<IDatabase> metadata;
  // Only the two "other database" sources need this lookup; for the server's own fields the
  // reference stays empty.
  if (source == nmsDatabaseInternalID || source == nmsDatabaseExternalID)
    if (const Ref<IDatabaseList> databases = Instance()->GetDatabases())
      metadata = databases->FindByUniqueIDCached(metadataDatabase, true, Ref<IDatabase>(this));

  // The three fields change under one guard, so that no reader holding the lock sees a new client
  // with old settings. fSettings keeps its object and takes over only the contents.
  TUpdateGuard guard(*this);
  fSettings->SetConfig(settings->GetConfig());
  fBackend = std::move(backend);
  fMetadataDatabaseObject = metadata;
}

// Clearing the cache makes the next connection build external content items afresh, and dropping
// the reference stops this database from keeping the other one alive.
void TNexusDatabase::DoDisconnect() {
  fMetadataDatabaseObject = {};
  fExternalContentCache.clear();
  fBackend.reset();
}

// Adds the children of one node per call: the database gets "Categories", that node gets the
// server's categories, and a category gets its songs. Node data links the levels: a category added
// with ID "12" comes back as iParentData.Data "12" and selects the songs to query. Other node
// types get no children.
void TNexusDatabase::DoFillDatabaseTree(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                                        const TDatabaseNodeData& iParentData) {
  const Ref<IDatabase> self(this);
  switch (iParentData.NodeType) {
  case kNodeDatabase:
    iTree->AddNode(iParent, self, kNodeFolders, Translate("Categories"), true, 0, {}, {}, 0, {});
    break;
  case kNodeFolders: {
    TNexusBackend& backend = Backend();
    const TNexusReply reply =
        backend.PerformRequest(backend.PrepareRequest(QStringLiteral("getCategoryList"), nstDefault), false);
    const Ref<ISXMLNodeList> categories = reply.Contents->SelectNodes(QStringLiteral("categories/category"));
    for (int i = 0, count = categories->GetCount(); i < count; ++i) {
      const Ref<ISXMLNode> category = categories->GetItem(i);
      iTree->AddNode(iParent, self, kNodeFolder,
                     FormatText(QStringLiteral("%s - %s"),
                                {category->GetAttribute(QStringLiteral("code")),
                                 category->GetAttribute(QStringLiteral("name"))}),
                     true, 0, category->GetAttribute(QStringLiteral("id")), {}, 0, {});
    }
    break;
  }
  case kNodeFolder: {
    TNexusBackend& backend = Backend();
    const TNexusRequest request = backend.PrepareRequest(QStringLiteral("getSongsByQuery"), nstDefault);
    const Ref<ISXMLNode> query = request.Contents->AddChild(QStringLiteral("query"));
    query->AddChild(QStringLiteral("categories"))
        ->AddChild(QStringLiteral("category"))
        ->SetAttribute(QStringLiteral("id"), iParentData.Data);
    const TNexusStationConfig config = fSettings->GetStationConfig(nstDefault);
    const Ref<ISXMLNode> sortKeys = query->AddChild(QStringLiteral("sortKeys"));
    // The order of this list is the sort order: by artist first, then by title within an artist.
    // The server is given field IDs, which depend on the station's mapping.
    for (const TNexusFixedField field : {nffArtist, nffTitle}) {
      const Ref<ISXMLNode> sortKey = sortKeys->AddChild(QStringLiteral("sortKey"));
      sortKey->SetAttribute(QStringLiteral("type"), QStringLiteral("fieldId"));
      sortKey->SetAttribute(QStringLiteral("target"), QString::number(config.FieldID(field)));
      sortKey->SetAttribute(QStringLiteral("order"), QStringLiteral("asc"));
    }
    // The artist, title and duration read from each song below have to be asked for here.
    AddAllFieldsToRequest(request);
    const TNexusReply reply = backend.PerformRequest(request, false);
    const Ref<ISXMLNodeList> songs = reply.Contents->SelectNodes(QStringLiteral("songList/song"));
    for (int i = 0, count = songs->GetCount(); i < count; ++i) {
      const TSong song = backend.CreateSongFromXML(songs->GetItem(i), nstDefault);
      // A song is a leaf and carries its song ID as node data, where a category carries its
      // category ID.
      iTree->AddNode(iParent, self, kNodeItem,
                     FormatText(QStringLiteral("%s - %s"),
                                {song.Value(nffArtist), song.Value(nffTitle)}),
                     false, TextToTimeValue(false, song.Value(nffDuration), 0), song.SongID, {}, 0,
                     {});
    }
    break;
  }
  default:
    break;
  }
}

// Matches against the station as set now: once it changes from "ONE" to "TWO", references that
// start with "ONE/" are no longer taken as this database's own.
bool TNexusDatabase::ParseHistoryID(const QString& iText, TDateTime& oHourStart, QString& oHistoryID) {
  return ParseNexusHistoryID(iText, GetNexusStation(), oHourStart, oHistoryID);
}
