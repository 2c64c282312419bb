#pragma once

#include "DB/TBaseAutoLockingDatabase.h"
#include "modules/Scripting/IScriptDatabase.h"

#include <QString>

#include <memory>

class TScriptMethod;
class TTrevalonScript;

// The script database: every operation is a procedure of a user script ("Filename"), which decides
// what a search finds, what a playlist slot holds and how an item is made from an ID. The script is
// loaded, compiled and its main block run at each connect; then "Connect" is called. Optional
// procedures: "Disconnect", "ConnectionAlive" (the check, true when absent), "IsConnected" (the
// idle call), "GetCapabilities", "SearchItems", "GetPlaylist", "FillDatabaseTree", "ExecuteSQL",
// "ReverseLookup"; required: "CreatePlaylistItem", "SavePlaylistItem". Every item the database
// hands out carries its unique ID, "script:" and the file name, as its database.
class TScriptDatabase : public TBaseAutoLockingDatabase, public virtual IScriptDatabase {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TScriptDatabase(const Ref<IInstanceData>& iInstance);
  ~TScriptDatabase() override;

  QString GetUniqueID() override;
  // The script's "GetCapabilities" while it is loaded, else none.
  TDatabaseCapabilities GetCapabilities() override;
  QString GetFilename() override;
  // A change restarts an active database.
  void SetFilename(const QString& iValue) override;

protected:
  QString GetDefaultCaption() override;
  void DoConnect() override;
  void DoDisconnect() override;
  bool CheckConnectionAlive() override;
  void ConnectedIdle() override;
  void DoExecuteSQL(const QString& iSQL) override;
  Ref<IPlaylistItem> DoCreatePlaylistItem(const QString& iID) override;
  void DoSavePlaylistItem(const Ref<IPlaylistItem>& iItem) override;
  Ref<IPlaylist> DoGetPlaylist(TDateTime iSlot, int iSubPlaylist) override;
  Ref<IDatabaseSearchHandler> DoSearchItems(const TDatabaseSearchOptions& iOptions,
                                            const Ref<IPlaylist>& iResultPlaylist) override;
  void DoFillDatabaseTree(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                          const TDatabaseNodeData& iParentData) override;
  Ref<IPlaylistItem> DoReverseLookup(const QString& iFilename) override;

private:
  // The script's procedure of that name: an empty method when it has none (or no script is
  // loaded); a required one raises "Script not loaded." or "Missing function or procedure: %s".
  TScriptMethod GetMethod(const QString& iName, bool iRequired);
  void Stamp(const Ref<IPlaylistItem>& iItem);
  void StampAll(const Ref<IPlaylist>& iPlaylist);

  QString fFilename;
  // The compiled script while connected. Shared so that a check or call that took it keeps it while
  // the database drops it.
  std::shared_ptr<TTrevalonScript> fScript;
};
