#pragma once

#include "Playlist/TOnlyCueablePlaylist.h"

// The content playlist of a container: cueable items and error items only, stored as bare items
// (no unique IDs, states or flags), timed in seconds from the start of the container.
class TContainerPlaylist : public TOnlyCueablePlaylist {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TContainerPlaylist(const Ref<IInstanceData>& iInstance, bool iOwnsObjects = false);

protected:
  TDateTime GetTimingBaseTime() override { return 0; }
};
