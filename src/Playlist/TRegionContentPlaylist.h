#pragma once

#include "Playlist/TOnlyCueablePlaylist.h"

// The content playlist of one region of a region container (element "RegionContent"): cueable
// items and error items only, timed in seconds from the start of the container.
class TRegionContentPlaylist : public TOnlyCueablePlaylist {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TOnlyCueablePlaylist::TOnlyCueablePlaylist;

protected:
  TDateTime GetTimingBaseTime() override { return 0; }
};
