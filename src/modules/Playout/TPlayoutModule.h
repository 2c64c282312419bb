#pragma once

#include "Classes/Instance/TModule.h"

// The playout module: the source controls that run the audio of items and the players of the
// playlists; it offers the kinds of log output (the now-playing files, databases and web requests).
class TPlayoutModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
