#pragma once

#include "Playlist/TAdContainerKeys.h"
#include "Playlist/TContainerPlaylistItem.h"

// The advertising container (class ID "AdContainer"): a container of spots with the keys of its
// break; plays like the plain container.
class TAdContainerPlaylistItem : public TAdContainerKeys<TContainerPlaylistItem, IAdContainerPlaylistItem> {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TAdContainerKeys::TAdContainerKeys;
};
