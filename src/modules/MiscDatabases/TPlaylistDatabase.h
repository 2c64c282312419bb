#pragma once

#include "DB/TBaseAutoLockingDatabase.h"
#include "Classes/Instance/IDatabaseTree.h"

#include <QString>

class IPlaylist;

// The items of one in-memory playlist as a library: an item's ID is its position in the playlist
// (from 0, in decimal), and every item handed out is a copy that carries the database's unique ID
// and its position. The browse tree lists "Artists" (129: one node per artist, 131, with its
// items) and "All Files" (130: every item by its display text).
class TPlaylistDatabase : public TBaseAutoLockingDatabase {
public:
  static constexpr TDatabaseTreeNodeType kNodeArtistsRoot = 129;
  static constexpr TDatabaseTreeNodeType kNodeAllFiles = 130;
  static constexpr TDatabaseTreeNodeType kNodeArtistFolder = 131;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TPlaylistDatabase(const Ref<IInstanceData>& iInstance);

protected:
  void DoDisconnect() override;
  Ref<IPlaylistItem> DoCreatePlaylistItem(const QString& iID) override;
  void DoSavePlaylistItem(const Ref<IPlaylistItem>& iItem) override;
  Ref<IDatabaseSearchHandler> DoSearchItems(const TDatabaseSearchOptions& iOptions,
                                            const Ref<IPlaylist>& iResultPlaylist) override;
  void DoFillDatabaseTree(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                          const TDatabaseNodeData& iParentData) override;

  // The position an ID names; raises "Invalid item id: %s" for text that is no number or a position
  // outside the playlist.
  int PositionOfID(const QString& iID);
  // A copy of the item at iPosition stamped with this database and that position.
  Ref<IPlaylistItem> StampedCopy(int iPosition);

  const Ref<IPlaylist> fPlaylist;
};
