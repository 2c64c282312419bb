#pragma once

#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/TCueablePlaylistItem.h"

// A pause of a set length (class ID "Silence", type Silence): it plays its stored duration of
// silence, as an RF64 file of zero 16-bit stereo samples at 44100 Hz that the first device opens
// like any other file data.
class TSilencePlaylistItem : public TCueablePlaylistItem, public virtual ISilencePlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TSilencePlaylistItem(const Ref<IInstanceData>& iInstance);

  TPlaylistItemCapabilities GetCapabilities() override {
    return TCueablePlaylistItem::GetCapabilities() + TPlaylistItemCapabilities{picEditDuration};
  }
  // A new silence of the duration on the first device.
  Ref<IAudioSource> BuildSource(const TPlaybackDeviceArray& iDevices) override;

protected:
  // Adds "Duration should be greater than 0 seconds." for a duration of exactly 0.
  Ref<IStrings> DoConsistencyCheck() override;
};
