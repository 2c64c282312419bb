#pragma once

#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/TPlayablePlaylistItem.h"

// Silence for as long as the player lets it play (class ID "InfiniteSilence", type Silence): it
// occupies a player until it is stopped or faded out.
class TInfiniteSilencePlaylistItem : public TPlayablePlaylistItem, public virtual IInfiniteSilencePlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TInfiniteSilencePlaylistItem(const Ref<IInstanceData>& iInstance);

  // A new endless silence for the first device; an empty array raises a range error.
  Ref<IAudioSource> BuildSource(const TPlaybackDeviceArray& iDevices) override;
};
