#pragma once

#include "Playlist/TPlaylist.h"

// A playlist that never computes times (its start times stay -1.0 and its durations 0), for lists
// that only carry entries from one place to another; it still counts its error items.
class TTemporaryPlaylist : public TPlaylist {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TPlaylist::TPlaylist;

  void CalculateTimes(TDateTime) override {}
};
