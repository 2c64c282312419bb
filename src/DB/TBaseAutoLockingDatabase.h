#pragma once

#include "DB/TBaseDatabase.h"

// The base of the simpler databases: each public operation takes the database's lock, requires the
// connected state and calls the matching protected operation. A reverse lookup of a database that
// is not connected, or whose lookup fails, finds nothing.
class TBaseAutoLockingDatabase : public TBaseDatabase {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseDatabase::TBaseDatabase;

  Ref<IPlaylistItem> CreatePlaylistItem(const QString& iID) override;
  void SavePlaylistItem(const Ref<IPlaylistItem>& iItem) override;
  Ref<IPlaylist> GetPlaylist(TDateTime iSlot, int iSubPlaylist) override;
  Ref<IDatabaseSearchHandler> SearchItems(const TDatabaseSearchOptions& iOptions,
                                          const Ref<IPlaylist>& iResultPlaylist) override;
  void FillDatabaseTree(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                        const TDatabaseNodeData& iParentData) override;
  Ref<IPlaylistItem> ReverseLookup(const QString& iFilename) override;

protected:
  // "not implemented".
  virtual Ref<IPlaylistItem> DoCreatePlaylistItem(const QString& iID);
  virtual void DoSavePlaylistItem(const Ref<IPlaylistItem>& iItem);
  // A new empty playlist.
  virtual Ref<IPlaylist> DoGetPlaylist(TDateTime iSlot, int iSubPlaylist);
  // Finds nothing: a finished search.
  virtual Ref<IDatabaseSearchHandler> DoSearchItems(const TDatabaseSearchOptions& iOptions,
                                                    const Ref<IPlaylist>& iResultPlaylist);
  // Adds nothing.
  virtual void DoFillDatabaseTree(const Ref<IDatabaseTree>&, std::uint32_t, const TDatabaseNodeData&) {}
  // Finds nothing.
  virtual Ref<IPlaylistItem> DoReverseLookup(const QString& iFilename);
};
