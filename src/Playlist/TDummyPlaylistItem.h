#pragma once

#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/TPlaylistItem.h"

// A placeholder with a title and a duration the user may type (class ID "Dummy").
class TDummyPlaylistItem : public TPlaylistItem, public virtual IDummyPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDummyPlaylistItem(const Ref<IInstanceData>& iInstance);

  TPlaylistItemCapabilities GetCapabilities() override {
    return TPlaylistItem::GetCapabilities() + TPlaylistItemCapabilities{picEditDuration};
  }
};
