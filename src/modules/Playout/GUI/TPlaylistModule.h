#pragma once

#include "modules/Playout/IPlaylistModule.h"
#include "Classes/Instance/TModule.h"

// The module that gives the playout its playlists ("Playout with playlist"): with it, a playout
// instance creates a playback control per configured playlist. It declares the playout front end
// (the station's window) and the headless "selftest" front end, which runs a playout instance
// without windows, and registers the REST plug-in that reads the playlists' content.
class TPlaylistModule : public TModule, public virtual IPlaylistModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;

  // The text commands of the playlists ("AUTOMATION %d ON", "PLAYLIST %d LOAD %s", …).
  Ref<IStrings> GetCommandList() override;
};
