#pragma once

#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Instance/IDatabase.h"

#include <QString>

#include <array>

class IPlaybackControl;
class IPlaylist;
class IPlaylistImportSettings;
class IStrings;

// Where the items of a scheduling-server database take their data from: the server's own fields
// (with or without writing changes back), or another database of the system that holds the same
// songs, found by its internal or its external item ID.
#define TREVALON_TNexusMetadataSource(V)                      \
  V(nmsMusicMaster, "MusicMaster (read/write)")               \
  V(nmsMusicMasterReadOnly, "MusicMaster (read-only)")        \
  V(nmsDatabaseInternalID, "Other database (by Internal ID)") \
  V(nmsDatabaseExternalID, "Other database (by External ID)")
TREVALON_ENUM(TNexusMetadataSource, "nms", TREVALON_TNexusMetadataSource)

#define TREVALON_TNexusOption(V) V(noReconciliation, "Reconciliation (report song start/stop)")
TREVALON_ENUM(TNexusOption, "no", TREVALON_TNexusOption)
using TNexusOptions = TEnumSet<TNexusOption>;

// One text per region 1 to 255 (index 0 unused).
using TRegionStringArray = std::array<QString, 256>;

// A scheduling server shown as a library database ("MusicMasterNexus"): its categories and songs
// in the browse tree, its hour plans as playlists, play reports back to it and the reconciliation
// of a playlist on air with a changed plan. Every operation takes the database's lock; those that
// ask the server hold it until the reply has come.
class INexusDatabase : public virtual IDatabase {
public:
  static constexpr TGUID IID = "{FDBF9144-83DB-4D8E-9E70-69EF90BEFAB8}"_guid;

  // The configured server: its URL ("NexusURL") and Default station identifier ("NexusStation").
  virtual QString GetNexusURL() = 0;
  virtual void SetNexusURL(const QString& iValue) = 0;
  virtual QString GetNexusStation() = 0;
  virtual void SetNexusStation(const QString& iValue) = 0;
  virtual TNexusMetadataSource GetMetadataSource() = 0;
  virtual void SetMetadataSource(TNexusMetadataSource iValue) = 0;
  // The unique ID of the other database; empty: the default one.
  virtual QString GetMetadataDatabase() = 0;
  virtual void SetMetadataDatabase(const QString& iValue) = 0;
  // The other database's item ID with "$SONGID", "$DBID" and "$VERSION".
  virtual QString GetMetadataDatabaseID() = 0;
  virtual void SetMetadataDatabaseID(const QString& iValue) = 0;
  // Applied to the server's ID field; its first group replaces the text when it matches.
  virtual QString GetMetadataDatabaseIDRegEx() = 0;
  virtual void SetMetadataDatabaseIDRegEx(const QString& iValue) = 0;
  // The schedule element's attribute that holds a song's version.
  virtual QString GetVersionAttribute() = 0;
  virtual void SetVersionAttribute(const QString& iValue) = 0;
  virtual QString GetDefaultVersion() = 0;
  virtual void SetDefaultVersion(const QString& iValue) = 0;
  virtual TNexusOptions GetOptions() = 0;
  virtual void SetOptions(const TNexusOptions& iValue) = 0;
  // How an advertising block of a plan is fetched; the database's own object.
  virtual Ref<IPlaylistImportSettings> GetAdImportSettings() = 0;
  virtual QString GetAdvertisingLogNotePrefix() = 0;
  virtual void SetAdvertisingLogNotePrefix(const QString& iValue) = 0;
  virtual QString GetExternalContentLogNotePrefix() = 0;
  virtual void SetExternalContentLogNotePrefix(const QString& iValue) = 0;
  virtual TRegionStringArray GetRegionSuffixes() = 0;
  virtual void SetRegionSuffixes(const TRegionStringArray& iValue) = 0;
  // The colour per colour key of the server ("key=colour"); the database's own list.
  virtual Ref<IStrings> GetColors() = 0;
  // Replaces the items of positions that were unscheduled ("$NEXUS_CLASS" "U") and not yet played
  // by what the server now plans there.
  virtual void UpdateUnscheduledPositions(const Ref<IPlaylist>& iPlaylist) = 0;
  // Brings every hour of the playlist that this database planned in line with the server's current
  // plan, leaving what was played and the playing item alone.
  virtual void SyncPlaybackControl(const Ref<IPlaybackControl>& iPlaybackControl) = 0;
};
