#pragma once

#include "Classes/Instance/TModule.h"

// The playout module: the source controls that run the audio of items and the players of the
// playlists.
class TPlayoutModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
