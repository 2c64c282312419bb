#pragma once

#include "modules/Playout/IPlayerControl.h"
#include "Classes/Formats/TrevalonTypes.h"

// The player of a playlist (configuration section, device nodes "Player%d_%d" and "..._PFL", command
// ID "PLAYER %d-%d" with 1-based numbers), with the item types it may load automatically.
class IPlaylistPlayerControl : public virtual IPlayerControl {
public:
  static constexpr TGUID IID = "{B83184F8-DD1B-42B2-9BD7-6B1A2513E55B}"_guid;

  // Used by the playback control's auto-load.
  virtual TPlaylistItemTypes GetAutoLoadItemTypes() = 0;
  // A different value sets change bit 8.
  virtual void SetAutoLoadItemTypes(const TPlaylistItemTypes& iValue) = 0;
};
