#pragma once

#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/TPlaylistItem.h"

// An automation break point (class ID "Break"): titled "BREAK", of type Break.
class TBreakPlaylistItem : public TPlaylistItem, public virtual IBreakPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBreakPlaylistItem(const Ref<IInstanceData>& iInstance);
};
