#pragma once

#include "Playlist/TAdContainerKeys.h"
#include "Playlist/TRegionContainerPlaylistItem.h"

// The advertising region container (class ID "AdRegionContainer"): a region container of spots
// with the keys of its break; plays like the region container.
class TAdRegionContainerPlaylistItem
    : public TAdContainerKeys<TRegionContainerPlaylistItem, IAdRegionContainerPlaylistItem> {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TAdContainerKeys::TAdContainerKeys;
};
