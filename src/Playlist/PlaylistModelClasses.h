#pragma once

#include "Classes/Objects/TAttribute.h"

// The classes of the playlist model that the core module registers in the factory, as its class
// attributes: the item classes under IPlaylistItem (those a user may add by hand also under
// IAddablePlaylistItem and, for a library, IDBAddablePlaylistItem), the marker classes under ICueDataItem and IAddableCueDataItem, and the
// recycle bin under IBaseRecycleBinPlaylist.
TAttributeList PlaylistModelClassAttributes();
