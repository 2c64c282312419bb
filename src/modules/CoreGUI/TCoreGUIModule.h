#pragma once

#include "modules/CoreGUI/ICoreGUIModule.h"

#include "Classes/Instance/TModule.h"

#include <mutex>

// The core GUI module: the configuration utility's front end ("config") with its upgrade page, the
// generic dialog of actions, and the album art cache and the item type colours of the playlist views.
// The file tagger ("tag") is not part of the program yet.
class TCoreGUIModule : public TModule, public virtual ICoreGUIModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;

  void Initialize() override;
  void Finalize() override;
  // Any thread: the playlist views' workers ask for it.
  Ref<IAlbumArtService> GetAlbumArtService() override;
  // Any thread; under the module's own lock.
  TPlaylistItemTypeColorArray GetItemTypeColors() override;
  void SetItemTypeColors(const TPlaylistItemTypeColorArray& iColors) override;

private:
  std::mutex fServiceLock;
  Ref<IAlbumArtService> fAlbumArtService;
  TPlaylistItemTypeColorArray fItemTypeColors = NoItemTypeColors();

  static TPlaylistItemTypeColorArray NoItemTypeColors();
};
