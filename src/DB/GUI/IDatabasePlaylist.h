#pragma once

#include "Playlist/IPlaylist.h"

// The playlist of one slot of a library database as the database window edits it: a playlist that
// knows which database its items belong to and which fixed-time waits its times use.
class IDatabasePlaylist : public virtual IPlaylist {
public:
  static constexpr TGUID IID = "{3B66BE63-F7FF-436C-A1F4-5C4A78A319E4}"_guid;

  virtual TBacktimingOptions GetBacktimingOptions() = 0;
  // A new value recalculates the times and sends one change message; the same value does nothing.
  virtual void SetBacktimingOptions(TBacktimingOptions iValue) = 0;
};
