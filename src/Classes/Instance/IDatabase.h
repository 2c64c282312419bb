#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Config/IConfigObject.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Objects/IObservable.h"

#include <QString>

#include <cstdint>

// The library databases as every layer reaches them. The database model (src/DB/) implements them;
// playlists and items are those of the playlist layer above, named here by declaration only.
class IPlaylist;
class IPlaylistItem;
class IStandardAttributeList;
class IDatabaseTree;
struct TDatabaseNodeData;

// TDatabaseState, TDatabaseCapability (dcUpdateItem: items may be saved back; dcReverseLookup:
// items are found by file name) and TDatabaseSearchField are shared types (TrevalonTypes.h).
struct TDatabaseSearchOptions {
  QString Term;
  TDatabaseSearchFields Fields;
  std::int32_t Limit = 0;
};

// A search that may still deliver results into its result playlist while it is active.
class IDatabaseSearchHandler : public virtual IObservable {
public:
  static constexpr TGUID IID = "{93AD1E85-B42F-45A4-A1E4-BCE1F2AB4203}"_guid;
  virtual bool IsActive() = 0;
};

// One configured database: enabled and activated as a configured object, connected by its connect
// thread, it delivers hour playlists and items, searches, fills the GUI's database tree and finds
// items by file name. Operations that need the connection raise "Not connected." without it.
class IDatabase : public virtual IConfigObject {
public:
  static constexpr TGUID IID = "{66386898-74FF-40C7-AC37-95C3034B9214}"_guid;

  // Connects now on the calling thread; raises (and keeps the message) when that fails.
  virtual void SetActiveSync() = 0;
  virtual TDatabaseState GetState() = 0;
  // The message of the last failed synchronous connect.
  virtual QString GetErrorMessage() = 0;
  // The class ID of the database's class.
  virtual QString GetID() = 0;
  // What identifies this configured database across the system; items record it as theirs.
  virtual QString GetUniqueID() = 0;
  virtual Ref<IDatabaseSearchHandler> SearchItems(const TDatabaseSearchOptions& iOptions,
                                                  const Ref<IPlaylist>& iResultPlaylist) = 0;
  virtual Ref<IPlaylistItem> CreatePlaylistItem(const QString& iID) = 0;
  virtual void SavePlaylistItem(const Ref<IPlaylistItem>& iItem) = 0;
  // The playlist of the hour that starts at iSlot.
  virtual Ref<IPlaylist> GetPlaylist(TDateTime iSlot, int iSubPlaylist) = 0;
  // The playlists of the hour of the instance clock and of the next hour.
  virtual Ref<IPlaylist> GetCurrentPlaylist(int iSubPlaylist) = 0;
  virtual Ref<IPlaylist> GetNextPlaylist(int iSubPlaylist) = 0;
  virtual void ExecuteSQL(const QString& iSQL) = 0;
  virtual TDatabaseCapabilities GetCapabilities() = 0;
  // Adds the children of the node iParent of the GUI's database tree.
  virtual void FillDatabaseTree(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                                const TDatabaseNodeData& iParentData) = 0;
  virtual QString GetCustomCaption() = 0;
  // None when no item has that file.
  virtual Ref<IPlaylistItem> ReverseLookup(const QString& iFilename) = 0;
  // The sub-playlists by number (0 the master playlist), each line's data its target duration in
  // seconds.
  virtual Ref<IStrings> GetSubPlaylists() = 0;
  virtual Ref<IStandardAttributeList> GetStandardAttributes() = 0;
  virtual void SetCustomCaption(const QString& iValue) = 0;
};
