#pragma once

#include "Playlist/TPlaylist.h"

// A playlist that admits only cueable items and error items; adding anything else raises EMessage
// "The item '%s' has an invalid type and cannot be added to this playlist." with the item's
// summary and leaves the list unchanged. The base of the container playlists.
class TOnlyCueablePlaylist : public TPlaylist {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TPlaylist::TPlaylist;

protected:
  void ValidateItem(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) override;
};
