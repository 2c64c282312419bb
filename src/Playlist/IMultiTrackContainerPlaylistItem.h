#pragma once

#include "Playlist/IAggregatedPlaylistItem.h"

class IMultiPlaylist;

// A container whose tracks each carry their own offset, region and level, so they may overlap (a
// voice over a music bed).
class IMultiTrackContainerPlaylistItem : public virtual IAggregatedPlaylistItem {
public:
  static constexpr TGUID IID = "{A8647EA2-70AC-4F64-8F42-8B51DE49B444}"_guid;

  // The tracks themselves (no copy); tracks are added and placed through it.
  virtual Ref<IMultiPlaylist> GetPlaylist() = 0;
};
