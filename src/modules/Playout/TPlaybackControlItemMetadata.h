/*
 * Adds one field to the playlist item metadata, a source control prebuffered for the item, read
 * under the lock and set through SetField. Code that opens a player takes the source out and
 * stores null, so one source goes to one player.
 */
#pragma once

#include "modules/Playout/IPlaybackControlItemMetadata.h"
#include "modules/Playout/ISourceControl.h"
#include "Playlist/TPlaylistItemMetadata.h"

// The metadata every item of a playback control gets (see IPlaybackControlItemMetadata).
class TPlaybackControlItemMetadata : public TPlaylistItemMetadata, public virtual IPlaybackControlItemMetadata {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TPlaylistItemMetadata::TPlaylistItemMetadata;

  Ref<ISourceControl> GetSourceControl() override { return ReadLocked(fSourceControl); }
  void SetSourceControl(const Ref<ISourceControl>& iValue) override { SetField(fSourceControl, 1, iValue); }

private:
  Ref<ISourceControl> fSourceControl;
};
