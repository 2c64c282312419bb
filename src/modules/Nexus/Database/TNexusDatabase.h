#pragma once

#include "DB/TBaseAutoLockingDatabase.h"
#include "modules/Nexus/Database/INexusDatabase.h"
#include "modules/Nexus/TNexusBackend.h"

#include <QHash>
#include <QString>

#include <memory>

class ISXMLNode;
class TPlaylistImportManager;

// A scheduling server as a library database ("MusicMasterNexus", "MusicMaster Nexus Server"). The
// server is one of the configured servers of the core module ("NexusURL" and "NexusStation");
// connecting copies its settings and sends "ping". Songs come from the server's fields (with their
// XML metadata, ramps, colour and attributes, and are written back when the metadata field is
// mapped) or from another database of the system. Hour playlists come from the server's plan
// ("getSchedule"), every item marked with its element's reference ("$NEXUS_HISTORY_ID"); with
// "Reconciliation" on, the start and end of such an item on air go back as "reconcileElements".
//
// The server requests of an operation run under the database's lock (the auto-locking base takes
// it), so a browse request waits for a running schedule request and the reverse. Play reports run
// on the database's own message thread ("MessageThread TNexusDatabase"), never on the player's.
class TNexusDatabase : public TBaseAutoLockingDatabase, public virtual INexusDatabase {
public:
  static constexpr int kRegionCount = 255;
  static inline const QString kHistoryIDAttribute = QStringLiteral("$NEXUS_HISTORY_ID");
  static inline const QString kClassAttribute = QStringLiteral("$NEXUS_CLASS");

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TNexusDatabase(const Ref<IInstanceData>& iInstance);
  ~TNexusDatabase() override;

  QString GetNexusURL() override { return ReadLocked(fNexusURL); }
  void SetNexusURL(const QString& iValue) override;
  QString GetNexusStation() override { return ReadLocked(fNexusStation); }
  void SetNexusStation(const QString& iValue) override;
  TNexusMetadataSource GetMetadataSource() override { return ReadLocked(fMetadataSource); }
  void SetMetadataSource(TNexusMetadataSource iValue) override;
  QString GetMetadataDatabase() override { return ReadLocked(fMetadataDatabase); }
  void SetMetadataDatabase(const QString& iValue) override;
  QString GetMetadataDatabaseID() override { return ReadLocked(fMetadataDatabaseID); }
  void SetMetadataDatabaseID(const QString& iValue) override;
  QString GetMetadataDatabaseIDRegEx() override { return ReadLocked(fMetadataDatabaseIDRegEx); }
  void SetMetadataDatabaseIDRegEx(const QString& iValue) override;
  QString GetVersionAttribute() override { return ReadLocked(fVersionAttribute); }
  void SetVersionAttribute(const QString& iValue) override;
  QString GetDefaultVersion() override { return ReadLocked(fDefaultVersion); }
  void SetDefaultVersion(const QString& iValue) override;
  TNexusOptions GetOptions() override { return ReadLocked(fOptions); }
  void SetOptions(const TNexusOptions& iValue) override;
  Ref<IPlaylistImportSettings> GetAdImportSettings() override;
  QString GetAdvertisingLogNotePrefix() override { return ReadLocked(fAdvertisingLogNotePrefix); }
  void SetAdvertisingLogNotePrefix(const QString& iValue) override;
  QString GetExternalContentLogNotePrefix() override { return ReadLocked(fExternalContentLogNotePrefix); }
  void SetExternalContentLogNotePrefix(const QString& iValue) override;
  TRegionStringArray GetRegionSuffixes() override { return ReadLocked(fRegionSuffixes); }
  void SetRegionSuffixes(const TRegionStringArray& iValue) override;
  Ref<IStrings> GetColors() override { return fColors; }
  void UpdateUnscheduledPositions(const Ref<IPlaylist>& iPlaylist) override;
  void SyncPlaybackControl(const Ref<IPlaybackControl>& iPlaybackControl) override;

  QString GetUniqueID() override { return ReadLocked(fUniqueID); }
  TDatabaseCapabilities GetCapabilities() override;
  // Items can be written back: the source is the server (read/write) and the XML metadata field is
  // mapped in the station that receives updates (Master when set, else Default).
  bool CanUpdateSongs();

  // The hour's plan as a new playlist; advertising blocks filled only with iFillAdBlocks. Raises
  // "Request error: %s" when the server fails. Under the lock.
  Ref<IPlaylist> LoadSchedule(TDateTime iHourStart, bool iFillAdBlocks);
  // Whether iText is a reference of this database (its Default station); then its hour and
  // history ID.
  bool ParseHistoryID(const QString& iText, TDateTime& oHourStart, QString& oHistoryID);

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void IncUpdateState() override;
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  QString GetDefaultCaption() override;
  void DoConnect() override;
  void DoDisconnect() override;
  Ref<IPlaylistItem> DoCreatePlaylistItem(const QString& iID) override;
  void DoSavePlaylistItem(const Ref<IPlaylistItem>& iItem) override;
  Ref<IPlaylist> DoGetPlaylist(TDateTime iSlot, int iSubPlaylist) override;
  void DoFillDatabaseTree(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                          const TDatabaseNodeData& iParentData) override;

private:
  // Every file import task: for the files of other regions and external content.
  static constexpr std::uint32_t kAllImportTasks = 0x7FF;
  static constexpr qsizetype kMaxExternalContentCache = 500;

  // Under the lock while connected: the client ("Not connected." without one).
  TNexusBackend& Backend();
  // Every mapped fixed field and attribute field of the Default station into the request's
  // "fields".
  void AddAllFieldsToRequest(const TNexusRequest& iRequest);
  // The item of a song element of a reply; regionalised into a region container with iRegionalize.
  Ref<IPlaylistItem> CreateItemFromSong(const Ref<ISXMLNode>& iSong, const QString& iVersion, bool iRegionalize);
  Ref<IPlaylistItem> CreateItemFromOtherDatabase(const TSong& iSong, const QString& iVersion);
  Ref<IPlaylistItem> CreateItemFromServerFields(const TSong& iSong);
  Ref<IPlaylistItem> Regionalize(const Ref<IPlaylistItem>& iItem);
  // The item of one element of a plan.
  Ref<IPlaylistItem> CreateScheduleItem(const Ref<ISXMLNode>& iElement, const Ref<ISXMLNode>& iContents,
                                        TDateTime iHourStart, TPlaylistImportManager& iAdImport,
                                        bool iFillAdBlocks);
  Ref<IPlaylist> ImportAdBlock(int iBlock, TPlaylistImportManager& iManager, TDateTime iHourStart);
  // A copy of the cached item of an external content file (made and cached on first use); an error
  // item, not cached, when it cannot be made.
  Ref<IPlaylistItem> GetExternalContentItem(const QString& iFilename);
  // "reconcileElements" for the start or end of an item on air.
  void ReportPlayback(const Ref<IBaseMessage>& iMessage, bool iStart);
  void SyncHour(const Ref<IPlaybackControl>& iPlaybackControl, TDateTime iHourStart);

  QString fNexusURL;
  QString fNexusStation;
  TNexusMetadataSource fMetadataSource = nmsMusicMaster;
  QString fMetadataDatabase;
  QString fMetadataDatabaseID;
  QString fMetadataDatabaseIDRegEx;
  QString fVersionAttribute;
  QString fDefaultVersion;
  TNexusOptions fOptions;
  Ref<ISerializable> fAdImportSettings;
  QString fAdvertisingLogNotePrefix;
  QString fExternalContentLogNotePrefix;
  QString fExternalContentDirectory;
  Ref<IStrings> fColors;
  TRegionStringArray fRegionSuffixes;

  // Not stored.
  QString fUniqueID;
  // The server's settings as connecting found them; shares the database's lock.
  Ref<INexusBackendSettings> fSettings;
  TNexusBackend::TOwner fBackend;
  Ref<IDatabase> fMetadataDatabaseObject;
  QHash<QString, Ref<IPlaylistItem>> fExternalContentCache;
};
