#pragma once

#include "Playlist/TBaseFileStorage.h"

// The base of every playlist exporter; exporters keep no state between calls.
class TBasePlaylistExporter : public TBaseFileStorage, public virtual IPlaylistExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseFileStorage::TBaseFileStorage;
};
