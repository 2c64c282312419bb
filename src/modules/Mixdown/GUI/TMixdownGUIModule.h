#pragma once

#include "modules/Mixdown/TMixdownModule.h"
#include "Playlist/IMixdownModule.h"

// The mixdown module as the program runs it: the script procedures (whose tests use them alone,
// free of QtWidgets) and the mixdown dialog the playlist views open.
class TMixdownGUIModule final : public TMixdownModule, public virtual IMixdownModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TMixdownModule::TMixdownModule;

  void MixdownPlaylistInteractive(const Ref<IPlaylist>& iItems) override;
};
