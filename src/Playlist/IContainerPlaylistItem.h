#pragma once

#include "Playlist/IAggregatedPlaylistItem.h"
#include "Playlist/IContainerLikePlaylistItem.h"

// A container whose content is one playlist of cueable items, played one after the other as the
// multi-playlist lays them out; the container has one duration, one set of cue positions and one
// source. Editing the playlist (GetPlaylist) edits the container.
class IContainerPlaylistItem : public virtual IAggregatedPlaylistItem, public virtual IContainerLikePlaylistItem {
public:
  static constexpr TGUID IID = "{BC717A27-DBCF-4C14-A876-E477EBF0C807}"_guid;

  // The fade between content items (seconds); stored, not used by the flattening.
  virtual TTimeValue GetInnerFadeDuration() = 0;
  virtual void SetInnerFadeDuration(TTimeValue iValue) = 0;
};
