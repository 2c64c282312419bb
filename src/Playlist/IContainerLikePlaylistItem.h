#pragma once

#include "Playlist/IPlaylistItem.h"

class IPlaylist;

// An item that holds a playlist of items (containers, embedded playlists).
class IContainerLikePlaylistItem : public virtual IPlaylistItem {
public:
  static constexpr TGUID IID = "{43F77EE4-D9D7-4F6B-9383-AC52CD5835D8}"_guid;

  // The item's own playlist (no copy); editing it edits the item.
  virtual Ref<IPlaylist> GetPlaylist() = 0;
};

// A whole playlist carried as one entry (what a playlist file becomes in a playlist). It plays
// nothing itself; its duration follows its playlist's effective duration, its errors are its
// entries' errors, and a traversal reaches its entries. The playout can unpack it in place.
class IEmbeddedPlaylistPlaylistItem : public virtual IContainerLikePlaylistItem {
public:
  static constexpr TGUID IID = "{CD466A78-85CA-4558-A853-526292712C16}"_guid;
};
