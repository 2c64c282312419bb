#pragma once

#include "Playlist/IPlaylistItem.h"

// The factory key of the item classes a user may create in a library ("New Item" of the database
// window).
class IDBAddablePlaylistItem : public virtual IPlaylistItem {
public:
  static constexpr TGUID IID = "{4FAC831D-72F9-490A-9E6E-EF66CF734198}"_guid;
};
