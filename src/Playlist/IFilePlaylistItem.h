#pragma once

#include "Playlist/IPlaylistItem.h"

// An item that plays an audio file. Its operations come with the file item.
class IFilePlaylistItem : public virtual IPlaylistItem {
public:
  static constexpr TGUID IID = "{25B41388-72A2-41CE-A08C-6D976D3ADF62}"_guid;
};
