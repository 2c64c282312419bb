/*
 * Sets up the base source control with three fixed options and ends its playback on destruction.
 */
#include "modules/Cartwall/TCartwallVTSourceControl.h"

const TInstanceObjectClass& TCartwallVTSourceControl::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCartwallVTSourceControl, TBaseSourceControl>(
      QStringLiteral("TCartwallVTSourceControl"), {});
  return info;
}

TCartwallVTSourceControl::TCartwallVTSourceControl(const Ref<IInstanceData>& iInstance,
                                                   const Ref<IPlaylistItem>& iItem,
                                                   const TPlaybackDeviceArray& iDevices, TTimeValue iEOFWarning)
    : TBaseSourceControl(iInstance, iItem, iDevices, iEOFWarning) {
  InitOptions({scoAutoFadeOut, scoAutoCueOut, scoAutoRewind});
}

TCartwallVTSourceControl::~TCartwallVTSourceControl() {
  // Playback ends while the object is still complete: once this destructor is done, virtual calls
  // reach only the base class.
  EndPlaybackOnRelease();
  MarkDeleting();
}
