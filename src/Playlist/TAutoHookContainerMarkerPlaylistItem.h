#pragma once

#include "Playlist/IHookContainerPlaylistItems.h"
#include "Playlist/TPlaylistItem.h"

// Marks where the songs of the automatic hook container before it begin (class ID
// "AutoHookContainerMarker", type Dummy); it plays nothing.
class TAutoHookContainerMarkerPlaylistItem : public TPlaylistItem,
                                             public virtual IAutoHookContainerMarkerPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TAutoHookContainerMarkerPlaylistItem(const Ref<IInstanceData>& iInstance);
};
