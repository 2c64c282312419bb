#pragma once

#include "DB/IDBBackend.h"
#include "DB/TBaseDatabase.h"
#include "DB/TStorageLocations.h"
#include "Classes/Instance/IDBConnection.h"

#include <QSet>
#include <QStringList>

#include <initializer_list>
#include <memory>

class IPlaylistVersionInfo;
class TPlaylistCache;

// A library database as the front ends use it: every operation is a request to its back end (a
// disconnected one until it connects). Keeps the login, the station it works for, the options, the
// limit of the user level, the stations and storages fetched at connect, the local locations of
// the storages and the attribute lists; logs the playout of its items from the logger's
// "ITEM_START" and "ITEM_STOP". Unique ID "TrevalonDB:<database ID>". Abstract: a class per kind of
// database makes the back end and names its capabilities.
//
// Requests and logins run outside the connection's lock (which the database list shares with every
// database): the lock guards the settings, lists and the current back end, which serialises its own
// requests. Subclasses call StopConnection() first in their destructor.
class TBaseDBConnection : public TBaseDatabase, public virtual IDBConnection {
public:
  static constexpr std::uint32_t kLoginChanged = 0x10004;
  static constexpr std::uint32_t kSettingChanged = 1;
  static constexpr std::uint32_t kOptionsChanged = 0x40000;
  // Playback IDs whose start was logged and whose stop is still to come.
  static constexpr int kMaxOpenPlaybacks = 4096;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseDBConnection(const Ref<IInstanceData>& iInstance, bool iUseDBUrls = false);
  ~TBaseDBConnection() override;

  TDBCapabilities GetDBCapabilities() override = 0;

  // IDatabase.
  QString GetUniqueID() override;
  Ref<IPlaylist> GetPlaylist(TDateTime iSlot, int iSubPlaylist) override;
  Ref<IPlaylistItem> CreatePlaylistItem(const QString& iID) override;
  Ref<IDatabaseSearchHandler> SearchItems(const TDatabaseSearchOptions& iOptions,
                                          const Ref<IPlaylist>& iResultPlaylist) override;
  void SavePlaylistItem(const Ref<IPlaylistItem>& iItem) override;
  void FillDatabaseTree(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                        const TDatabaseNodeData& iParentData) override;
  TDatabaseCapabilities GetCapabilities() override;
  Ref<IPlaylistItem> ReverseLookup(const QString& iFilename) override;
  Ref<IStrings> GetSubPlaylists() override;

  // Settings.
  QString GetUser() override { return ReadLocked(fUser); }
  void SetUser(const QString& iValue) override { SetField(fUser, kLoginChanged, iValue); }
  QString GetPassword() override { return ReadLocked(fPassword); }
  void SetPassword(const QString& iValue) override { SetField(fPassword, kLoginChanged, iValue); }
  QString GetDatabaseID() override { return ReadLocked(fDatabaseID); }
  void SetDatabaseID(const QString& iValue) override { SetFieldDefault(fDatabaseID, iValue); }
  QString GetStation() override { return ReadLocked(fStation); }
  void SetStation(const QString& iValue) override { SetField(fStation, kSettingChanged, iValue); }
  TDBOptions GetOptions() override { return ReadLocked(fOptions); }
  void SetOptions(TDBOptions iValue) override { SetField(fOptions, kOptionsChanged, iValue); }
  int GetPlaylistCacheHours() override { return ReadLocked(fPlaylistCacheHours); }
  void SetPlaylistCacheHours(int iValue) override { SetField(fPlaylistCacheHours, kSettingChanged, iValue); }
  int GetPlaylistCacheInterval() override { return ReadLocked(fPlaylistCacheInterval); }
  void SetPlaylistCacheInterval(int iValue) override { SetField(fPlaylistCacheInterval, kSettingChanged, iValue); }
  TDBUserLevel GetLimitUserLevel() { return ReadLocked(fLimitUserLevel); }
  void SetLimitUserLevel(TDBUserLevel iValue) { SetFieldDefault(fLimitUserLevel, iValue); }
  Ref<IDBPermissions> GetPermissions() override;
  Ref<IDBBackend> GetBackend() override;
  Ref<IStrings> GetStations() override;
  Ref<IStrings> GetStorages() override;
  QString GetStorageLocation(const QString& iStorage) override;
  Ref<IStrings> GetOverrideLocations() override;
  void SetOverrideLocations(const Ref<IStrings>& iValue) override;
  Ref<IStrings> GetBackupLocations() override;
  void SetBackupLocations(const Ref<IStrings>& iValue) override;
  Ref<IStrings> GetCacheLocations() override;
  void SetCacheLocations(const Ref<IStrings>& iValue) override;
  Ref<IStandardAttributeList> GetPlaylistStandardAttributes() override { return fPlaylistStandardAttributes; }
  bool AdvertisingModuleAvailable() override { return fAdvertisingModuleAvailable; }
  QString AdjustSingleFilenameForward(const QString& iFilename) override;
  QString AdjustSingleFilenameBackward(const QString& iFilename) override;
  // The three names of a file item, from and to storage paths (nothing for other items).
  void TranslateFilenamesForward(const Ref<IPlaylistItem>& iItem);
  void TranslateFilenamesBackwards(const Ref<IPlaylistItem>& iItem);
  Ref<IPlaylistItem> DeserializePlaylistItem(const Ref<IPersistentObject>& iObject) override;
  void ConnectWithLogin(const QString& iUser, const QString& iPassword) override;

  // Items (TBaseDBConnection_Items.cpp).
  Ref<IPlaylistItem> CreatePlaylistItemEx(const QString& iID, bool iExternal) override;
  Ref<IPersistentArray> GetPlaylistItemDataMulti(const Ref<IStrings>& iIDs, bool iWithIcons,
                                                 const Ref<IProgressIndicator>& iProgress) override;
  Ref<IPersistentArray> GetPlaylistItemDataAll(bool iWithIcons, const Ref<IProgressIndicator>& iProgress) override;
  Ref<IPlaylist> CreatePlaylistItemMulti(const Ref<IStrings>& iIDs, bool iWithIcons,
                                         const Ref<IProgressIndicator>& iProgress) override;
  Ref<IPlaylist> CreatePlaylistItemAll(bool iWithIcons, const Ref<IProgressIndicator>& iProgress) override;
  Ref<IPlaylistItem> SavePlaylistItemEx(const Ref<IPlaylistItem>& iItem, TDBSaveOptions iOptions,
                                        const QString& iDefaultFolder) override;
  void UpdatePlaylistItems(const Ref<IPlaylist>& iItems) override;
  void DeleteItem(const Ref<IPlaylistItem>& iItem) override;
  QString DeleteItemByID(const QString& iID) override;
  Ref<IPersistentArray> GetFolders(const QString& iParent) override;
  Ref<IPlaylist> GetFolderContent(const QString& iID) override;
  QString CreateFolder(const QString& iName, const QString& iParent) override;
  void AddItemToFolder(const QString& iItem, const QString& iFolder) override;
  void DeleteAllItemsFromFolder(const QString& iFolder) override;
  QString GetConfigValue(const QString& iName, const QString& iDefault) override;
  void SetConfigValue(const QString& iName, const QString& iValue) override;
  QString GetStationConfigValue(const QString& iName, const QString& iDefault) override;
  void SetStationConfigValue(const QString& iName, const QString& iValue) override;
  // Opens the local file and hands it whole to UploadFileFromStream, which each kind of
  // connection fills, as it does DeleteFile.
  Ref<IFilePlaylistItem> UploadFile(const QString& iLocalFilename, const Ref<IFilePlaylistItem>& iItem,
                                    const QString& iStorage, const QString& iFilename, const QString& iFolder,
                                    const QString& iReplaceID, TDBOverwritePolicy iPolicy,
                                    const Ref<IProgressIndicator>& iProgress) override;

  // Playlists (TBaseDBConnection_Playlists.cpp).
  Ref<IPlaylist> GetPlaylistEx(TDateTime iSlot, const QString& iStation, int iSubPlaylist,
                               Ref<IPlaylistVersionInfo>& oVersionInfo) override;
  void SavePlaylistEx(TDateTime iSlot, int iSubPlaylist, const Ref<IPlaylist>& iData,
                      const Ref<IPlaylistVersionInfo>& iVersionInfo, bool iForce) override;
  void SavePlaylist(TDateTime iSlot, int iSubPlaylist, const Ref<IPlaylist>& iData) override;
  Ref<IStrings> GetPlaylistAttributes(TDateTime iSlot) override;
  void SavePlaylistAttributes(TDateTime iSlot, const Ref<IStrings>& iAttributes) override;
  Ref<IPlaylistVersionInfo> GetPlaylistVersionInfo(TDateTime iSlot, int iSubPlaylist) override;
  Ref<IDBTemplate> LoadTemplate(const QString& iID) override;
  Ref<IDBMusicTemplate> LoadMusicTemplate(const QString& iID) override;
  Ref<IDBTransitionTemplate> LoadTransitionTemplate(const QString& iID) override;
  Ref<IPlaylist> GeneratePlaylist(const QString& iTemplateID, const QString& iMusicTemplateID,
                                  const QString& iTransitionTemplateID, TTimeValue iTargetDuration) override;
  Ref<IPlaylist> GeneratePlaylistForSlot(const QString& iTemplateID, const QString& iMusicTemplateID,
                                         const QString& iTransitionTemplateID, TTimeValue iTargetDuration,
                                         TDateTime iSlot) override;

  Ref<IPersistentStorage> ProcessRequestForStation(const QString& iStation, const QString& iMethod,
                                                   const QString& iURL, const Ref<IStrings>& iParameters,
                                                   const Ref<IPersistentStorage>& iUploadDocument,
                                                   const Ref<IProgressIndicator>& iProgress) override;
  Ref<IPersistentStorage> ProcessRequest(const QString& iMethod, const QString& iURL,
                                         const Ref<IStrings>& iParameters,
                                         const Ref<IPersistentStorage>& iUploadDocument,
                                         const Ref<IProgressIndicator>& iProgress) override;

  // The playlist cache file of the station's hour slot: "PlaylistCache/<database ID>/<station>/
  // yyyy-mm-dd-hh.trp" under the root folder.
  QString PlaylistCacheFilename(const QString& iStation, TDateTime iSlot);

  // A path argument as it goes into a request path: refused with "Invalid path argument: %s" when
  // it could name another resource ("/", "?", "#", "%", control characters, "." and "..").
  static QString PathArgument(const QString& iArgument);

protected:
  // Playout logging.
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  // Messages are handled without the connection's lock: the log requests take their time.
  bool TryBeginProcessMessage() override { return true; }
  void EndProcessMessage() override {}

  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  QString GetDefaultCaption() override;
  bool CheckConnectionAlive() override;
  void DoConnect() override;
  void DoDisconnect() override;

  // Reads the database's configuration, stations and storages through the new back end, before it
  // becomes the connection's; installs them with it under the lock. Subclasses extend it (schema
  // checks) and call it first.
  virtual void AfterConnect(const Ref<IDBBackend>& iBackend);
  // The rights of an in-process connection's own login (none of this layer calls it).
  virtual Ref<IDBPermissions> GetLoginPermissions() = 0;
  // A new, connected back end, or raises.
  virtual Ref<IDBBackend> CreateBackend(const QString& iUser, const QString& iPassword) = 0;

  // Ends the cache thread; first in the destructor of concrete classes.
  void StopConnection();

  // Runs one request on the current back end (iBackend when given: the after-connect step's).
  Ref<IPersistentStorage> Request(const QString& iMethod, const QString& iURL,
                                  const Ref<IStrings>& iParameters = {},
                                  const Ref<IPersistentStorage>& iUploadDocument = {},
                                  const Ref<IProgressIndicator>& iProgress = {});
  Ref<IPersistentStorage> RequestOn(const Ref<IDBBackend>& iBackend, const QString& iMethod, const QString& iURL);
  // Request parameters from "name=value" lines and bare flags.
  static Ref<IStrings> Parameters(std::initializer_list<QString> iLines);
  static QString BoolText(bool iValue) { return iValue ? QStringLiteral("true") : QStringLiteral("false"); }
  // The back end's capabilities while connected.
  TDBBackendCapabilities BackendCapabilities();
  // The back end of the connection; raises "Not connected." without one.
  Ref<IDBBackend> ConnectedBackend();
  // Every file item of the item, nested items included, translated under the lock.
  void TranslateTree(const Ref<IPlaylistItem>& iItem, bool iForward);

private:
  friend class TPlaylistCache;

  void Login(const QString& iUser, const QString& iPassword);
  void LogPlayout(const Ref<IBaseMessage>& iMessage, bool iStart);
  // The item of a list of answer objects into a new playlist.
  Ref<IPlaylist> PlaylistOfObjects(const Ref<IPersistentStorage>& iAnswer, bool iTemporary);

  QString fUser;
  QString fPassword;
  QString fDatabaseID;
  TDBOptions fOptions = TDBOptions::FromBits(kDefaultDBOptions);
  int fPlaylistCacheHours = 24;
  int fPlaylistCacheInterval = 5;
  QString fStation = QStringLiteral("1");
  TDBUserLevel fLimitUserLevel = ulAdmin;
  const bool fUseDBUrls;
  Ref<IDBBackend> fBackend;
  Ref<IDBPermissions> fCachedPermissions;
  Ref<IStrings> fStations;
  Ref<IStrings> fStorages;
  TStorageLocations fLocations;
  TStorageLocations::TEntries fOverrideLocations;
  const Ref<IStandardAttributeList> fPlaylistStandardAttributes;
  bool fAdvertisingModuleAvailable = false;
  std::unique_ptr<TPlaylistCache> fPlaylistCache;
  // The message queue's thread only.
  QSet<QString> fOpenPlaybacks;
  QStringList fOpenPlaybackOrder;
};
