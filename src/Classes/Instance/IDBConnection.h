#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Instance/IDatabase.h"

#include <QString>

// The library database as the program's front ends reach it: a database whose every operation is a
// request (method, path, station, parameters, JSON document) to a back end (src/DB/). Declared here
// because layers below the database model (importers, actions) use it; what it names of the model
// is declared by name only.
class IDBBackend;
class IDBMusicTemplate;
class IDBPermissions;
class IDBTemplate;
class IDBTransitionTemplate;
class IFilePlaylistItem;
class IPersistentArray;
class IPersistentStorage;
class IPlaylistVersionInfo;
class IProgressIndicator;
class QIODevice;

// What a kind of connection can do: log in with a user of its own, keep local copies of playlists,
// redirect storages to local folders.
#define TREVALON_TDBCapability(V) \
  V(dbcLoginCredentials)          \
  V(dbcPlaylistCaching)           \
  V(dbcStorageRedirection)
TREVALON_ENUM(TDBCapability, "dbc", TREVALON_TDBCapability)
using TDBCapabilities = TEnumSet<TDBCapability>;

// The options of a database, stored with one on/off key per member (the name without "dbo").
#define TREVALON_TDBOption(V)                                                                   \
  V(dboManagementLogin, "Management software requires login")                                   \
  V(dboDBServerLogin, "Internet Server requires login")                                         \
  V(dboAutoImporterLogin, "Auto Importer requires login")                                       \
  V(dboDatabaseButtonInPlayoutWindow, "Show Database button in playout window")                 \
  V(dboTemplatesMenu, "Show templates in Generate menu")                                        \
  V(dboStationsAlphaSort, "Sort stations alphabetically")                                       \
  V(dboUseExternalIDs, "Use external IDs for import and export")                                \
  V(dboDisableInternalLogging, "Disable internal logging")                                      \
  V(dboDisableLoggingOffAir, "Disable internal logging when OFF AIR")                           \
  V(dboDisableSchedulingTab, "Disable Scheduling tab in Properties dialog")                     \
  V(dboDisableHistoryTab, "Disable History tab in Properties dialog")                           \
  V(dboImportVoiceTracks, "Import new voice tracks recorded in the playlist editor")            \
  V(dboImportVoiceTracksPlayout, "Import new voice tracks recorded in the playout window")      \
  V(dboUpdateAdvertisingRefuseOnError, "Refuse advertising update when new block has errors")
TREVALON_ENUM(TDBOption, "dbo", TREVALON_TDBOption)
using TDBOptions = TEnumSet<TDBOption>;
// Bits 3, 4, 5, 8 and 11.
inline constexpr std::uint32_t kDefaultDBOptions = 0x938;

// soAddItem: an item not yet in this database may be added; soForceFolder: the item's folders become
// the given default folder.
#define TREVALON_TDBSaveOption(V) \
  V(soAddItem)                    \
  V(soForceFolder)
TREVALON_ENUM(TDBSaveOption, "so", TREVALON_TDBSaveOption)
using TDBSaveOptions = TEnumSet<TDBSaveOption>;

// What a storage does when a file of the same name exists.
#define TREVALON_TDBOverwritePolicy(V) \
  V(opRename, "Rename new file")       \
  V(opReplace, "Replace old file")     \
  V(opSkip, "Skip")
TREVALON_ENUM(TDBOverwritePolicy, "op", TREVALON_TDBOverwritePolicy)

// Every operation raises "Not connected." without the connection and passes the back end's failures
// (EDBBackendException with a status code) on unchanged. Any thread; requests of one connection run
// one after another.
class IDBConnection : public virtual IDatabase {
public:
  static constexpr TGUID IID = "{2F5F4478-F760-4F14-BA8F-B7820D588A8F}"_guid;

  // Settings.
  virtual TDBCapabilities GetDBCapabilities() = 0;
  virtual QString GetUser() = 0;
  virtual void SetUser(const QString& iValue) = 0;
  virtual QString GetPassword() = 0;
  virtual void SetPassword(const QString& iValue) = 0;
  virtual QString GetDatabaseID() = 0;
  virtual void SetDatabaseID(const QString& iValue) = 0;
  virtual QString GetStation() = 0;
  virtual void SetStation(const QString& iValue) = 0;
  virtual TDBOptions GetOptions() = 0;
  virtual void SetOptions(TDBOptions iValue) = 0;
  virtual int GetPlaylistCacheHours() = 0;
  virtual void SetPlaylistCacheHours(int iValue) = 0;
  virtual int GetPlaylistCacheInterval() = 0;
  virtual void SetPlaylistCacheInterval(int iValue) = 0;
  // A clone of the rights of the current login, limited to the configured user level.
  virtual Ref<IDBPermissions> GetPermissions() = 0;
  // A new back end logged in with the stored user and password (not the connection's own).
  virtual Ref<IDBBackend> GetBackend() = 0;
  // Clones of the lists fetched at connect: "ID=name" per station and per storage.
  virtual Ref<IStrings> GetStations() = 0;
  virtual Ref<IStrings> GetStorages() = 0;
  // The local folder (or URL prefix) of a storage; "Invalid storage" when it has none.
  virtual QString GetStorageLocation(const QString& iStorage) = 0;
  // The configured local folders per storage ID ("ID=folder"), as clones.
  virtual Ref<IStrings> GetOverrideLocations() = 0;
  virtual void SetOverrideLocations(const Ref<IStrings>& iValue) = 0;
  virtual Ref<IStrings> GetBackupLocations() = 0;
  virtual void SetBackupLocations(const Ref<IStrings>& iValue) = 0;
  virtual Ref<IStrings> GetCacheLocations() = 0;
  virtual void SetCacheLocations(const Ref<IStrings>& iValue) = 0;
  virtual Ref<IStandardAttributeList> GetPlaylistStandardAttributes() = 0;
  virtual bool AdvertisingModuleAvailable() = 0;
  // A storage path ("/storages/<id>/files/<path>") to a local file name, and back (for lookups).
  virtual QString AdjustSingleFilenameForward(const QString& iFilename) = 0;
  virtual QString AdjustSingleFilenameBackward(const QString& iFilename) = 0;
  // The item of an answer object, carrying this database and local file names.
  virtual Ref<IPlaylistItem> DeserializePlaylistItem(const Ref<IPersistentObject>& iObject) = 0;
  // Connects now with that login (not stored); raises and keeps the message on failure.
  virtual void ConnectWithLogin(const QString& iUser, const QString& iPassword) = 0;

  // Items.
  // The item of that database ID, or with iExternal of that external ID ("External ID must not be
  // empty", EInvalidItem "External ID %s not found").
  virtual Ref<IPlaylistItem> CreatePlaylistItemEx(const QString& iID, bool iExternal) = 0;
  // The answer objects of the IDs, in their order (an ID twice gives its object twice; unknown IDs
  // give none).
  virtual Ref<IPersistentArray> GetPlaylistItemDataMulti(const Ref<IStrings>& iIDs, bool iWithIcons,
                                                         const Ref<IProgressIndicator>& iProgress) = 0;
  virtual Ref<IPersistentArray> GetPlaylistItemDataAll(bool iWithIcons,
                                                       const Ref<IProgressIndicator>& iProgress) = 0;
  virtual Ref<IPlaylist> CreatePlaylistItemMulti(const Ref<IStrings>& iIDs, bool iWithIcons,
                                                 const Ref<IProgressIndicator>& iProgress) = 0;
  virtual Ref<IPlaylist> CreatePlaylistItemAll(bool iWithIcons, const Ref<IProgressIndicator>& iProgress) = 0;
  // The stored copy; an item of another database is added only with soAddItem (else 404 "Invalid
  // item.").
  virtual Ref<IPlaylistItem> SavePlaylistItemEx(const Ref<IPlaylistItem>& iItem, TDBSaveOptions iOptions,
                                                const QString& iDefaultFolder) = 0;
  virtual void UpdatePlaylistItems(const Ref<IPlaylist>& iItems) = 0;
  virtual void DeleteItem(const Ref<IPlaylistItem>& iItem) = 0;
  // The local file of the deleted item.
  virtual QString DeleteItemByID(const QString& iID) = 0;

  // Playlists of hour slots.
  // The playlist of the hour that starts at iSlot for that station, and its version record.
  virtual Ref<IPlaylist> GetPlaylistEx(TDateTime iSlot, const QString& iStation, int iSubPlaylist,
                                       Ref<IPlaylistVersionInfo>& oVersionInfo) = 0;
  // Raises 409 "Conflict" when somebody else saved since iVersionInfo was loaded, unless iForce;
  // on success iVersionInfo holds the stored version.
  virtual void SavePlaylistEx(TDateTime iSlot, int iSubPlaylist, const Ref<IPlaylist>& iData,
                              const Ref<IPlaylistVersionInfo>& iVersionInfo, bool iForce) = 0;
  // Stores the playlist of the hour that starts at iSlot without a version check; raises on failure.
  virtual void SavePlaylist(TDateTime iSlot, int iSubPlaylist, const Ref<IPlaylist>& iData) = 0;
  virtual Ref<IStrings> GetPlaylistAttributes(TDateTime iSlot) = 0;
  virtual void SavePlaylistAttributes(TDateTime iSlot, const Ref<IStrings>& iAttributes) = 0;
  virtual Ref<IPlaylistVersionInfo> GetPlaylistVersionInfo(TDateTime iSlot, int iSubPlaylist) = 0;

  // Templates by their database ID, filled from the answer; their own ID stays empty. An hour
  // template naming a kind that is not registered raises "Unknown class: %s".
  virtual Ref<IDBTemplate> LoadTemplate(const QString& iID) = 0;
  virtual Ref<IDBMusicTemplate> LoadMusicTemplate(const QString& iID) = 0;
  virtual Ref<IDBTransitionTemplate> LoadTransitionTemplate(const QString& iID) = 0;
  // A new playlist generated from the hour template, with the music template for its music
  // positions and the transition template for the hour (either may be empty). Without a slot, a
  // preview for slot 0 (30 Dec 1899), to which restrictions, campaigns and sub-playlists then refer;
  // with one, the hour that starts there. iTargetDuration is not used: lengths come from the
  // template.
  virtual Ref<IPlaylist> GeneratePlaylist(const QString& iTemplateID, const QString& iMusicTemplateID,
                                          const QString& iTransitionTemplateID, TTimeValue iTargetDuration) = 0;
  virtual Ref<IPlaylist> GeneratePlaylistForSlot(const QString& iTemplateID, const QString& iMusicTemplateID,
                                                 const QString& iTransitionTemplateID, TTimeValue iTargetDuration,
                                                 TDateTime iSlot) = 0;

  // Configuration values of the database and of the connection's station.
  virtual QString GetConfigValue(const QString& iName, const QString& iDefault) = 0;
  virtual void SetConfigValue(const QString& iName, const QString& iValue) = 0;
  virtual QString GetStationConfigValue(const QString& iName, const QString& iDefault) = 0;
  virtual void SetStationConfigValue(const QString& iName, const QString& iValue) = 0;

  // The request path of every operation: one request under the connection's lock.
  virtual Ref<IPersistentStorage> ProcessRequestForStation(const QString& iStation, const QString& iMethod,
                                                           const QString& iURL, const Ref<IStrings>& iParameters,
                                                           const Ref<IPersistentStorage>& iUploadDocument,
                                                           const Ref<IProgressIndicator>& iProgress) = 0;
  virtual Ref<IPersistentStorage> ProcessRequest(const QString& iMethod, const QString& iURL,
                                                 const Ref<IStrings>& iParameters,
                                                 const Ref<IPersistentStorage>& iUploadDocument,
                                                 const Ref<IProgressIndicator>& iProgress) = 0;

  // Files and folders.
  // Stores a file in storage iStorage as iFilename (its path below the storage) for the item iItem
  // (iFolder: the library folder of a new item; iReplaceID: the item whose file it replaces;
  // iPolicy: what to do with a file of that name) and gives the stored item. UploadFile reads a
  // local file, which must be a regular file ("Cannot open file "%s": %s" otherwise); the stream
  // form reads iLength bytes from the stream's position, 0 meaning up to its end.
  virtual Ref<IFilePlaylistItem> UploadFile(const QString& iLocalFilename, const Ref<IFilePlaylistItem>& iItem,
                                            const QString& iStorage, const QString& iFilename, const QString& iFolder,
                                            const QString& iReplaceID, TDBOverwritePolicy iPolicy,
                                            const Ref<IProgressIndicator>& iProgress) = 0;
  virtual Ref<IFilePlaylistItem> UploadFileFromStream(QIODevice& iStream, qint64 iLength,
                                                      const Ref<IFilePlaylistItem>& iItem, const QString& iStorage,
                                                      const QString& iFilename, const QString& iFolder,
                                                      const QString& iReplaceID, TDBOverwritePolicy iPolicy,
                                                      const Ref<IProgressIndicator>& iProgress) = 0;
  virtual void DeleteFile(const QString& iFilename) = 0;
  virtual Ref<IPersistentArray> GetFolders(const QString& iParent) = 0;
  virtual Ref<IPlaylist> GetFolderContent(const QString& iID) = 0;
  // The new folder's ID.
  virtual QString CreateFolder(const QString& iName, const QString& iParent) = 0;
  virtual void AddItemToFolder(const QString& iItem, const QString& iFolder) = 0;
  virtual void DeleteAllItemsFromFolder(const QString& iFolder) = 0;
};
