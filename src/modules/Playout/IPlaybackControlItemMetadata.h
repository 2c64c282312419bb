#pragma once

#include "Playlist/IPlaylistItemMetadata.h"

class ISourceControl;

// The metadata of an item in a playback control: beside the playlist's, the item's prebuffered
// source control, built by the control's prebuffer thread and handed to the player that opens the
// item. Shares the playback control's lock.
class IPlaybackControlItemMetadata : public virtual IPlaylistItemMetadata {
public:
  static constexpr TGUID IID = "{73C0E59A-2B14-4D86-9F3E-A61D8B25C047}"_guid;

  virtual Ref<ISourceControl> GetSourceControl() = 0;
  // A different control sets change bit 1.
  virtual void SetSourceControl(const Ref<ISourceControl>& iValue) = 0;
};
