#pragma once

#include "Playlist/IPlaylist.h"
#include "Classes/Instance/IBaseRecycleBinPlaylist.h"

// The instance's recycle bin: a playlist of the entries a playout channel removed (the newest at
// the top), cut from the bottom to at most GetMaxSize entries (0 or less: no limit) at the end of
// every update that made it longer. The limit is read from "RecycleBinSize" in section "Options"
// of category "Trevalon" (default 100) when the bin is created.
class IRecycleBinPlaylist : public virtual IPlaylist, public virtual IBaseRecycleBinPlaylist {
public:
  static constexpr TGUID IID = "{8E2C4A91-07D5-4B63-A8F0-E51D3B29C6D4}"_guid;

  virtual int GetMaxSize() = 0;
  // A different value marks a change, so a lower limit cuts the list at once.
  virtual void SetMaxSize(int iValue) = 0;
};
