#pragma once

#include "modules/CoreGUI/ICoreGUIModule.h"

#include "Classes/Instance/TModule.h"
#include "Classes/Objects/TSharedObjectClass.h"

#include <mutex>

// The core GUI module: the configuration utility's front end ("config") with its upgrade page, the
// generic dialog of actions, the background scripts' events of the GUI, the item type colours of the
// playlist views, the PFL devices of the editors and the PFL screen object, the GUI's text commands
// for the command editors, and while it is initialised the album art cache of the playlist views and
// the peak data cache of the waveforms.
// The file tagger ("tag") is not part of the program yet.
class TCoreGUIModule : public TModule, public virtual ICoreGUIModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;

  void Initialize() override;
  void Finalize() override;
  // The commands of the editors, the playlist views and player panels of the configured playlists,
  // and the browser.
  Ref<IStrings> GetCommandList() override;
  // Any thread: the playlist views' workers ask for it.
  Ref<IAlbumArtService> GetAlbumArtService() override;
  // Any thread; under the module's own lock.
  TPlaylistItemTypeColorArray GetItemTypeColors() override;
  void SetItemTypeColors(const TPlaylistItemTypeColorArray& iColors) override;
  Ref<IPeakDataService> GetPeakDataService() override;

private:
  std::mutex fServiceLock;
  Ref<IAlbumArtService> fAlbumArtService;
  Ref<IPeakDataService> fPeakDataService;
  // The factory's record under IPeakDataService, registered once, handing out fPeakDataService.
  Ref<TSharedObjectClass> fPeakDataClass;
  TPlaylistItemTypeColorArray fItemTypeColors = NoItemTypeColors();

  static TPlaylistItemTypeColorArray NoItemTypeColors();
};
