#include "modules/Cartwall/TCartwallVTSourceControl.h"

const TInstanceObjectClass& TCartwallVTSourceControl::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCartwallVTSourceControl, TBaseSourceControl>(
      QStringLiteral("TCartwallVTSourceControl"), {});
  return info;
}

TCartwallVTSourceControl::TCartwallVTSourceControl(const Ref<IInstanceData>& iInstance,
                                                   const Ref<IPlaylistItem>& iItem,
                                                   const TPlaybackDeviceArray& iDevices)
    : TBaseSourceControl(iInstance, iItem, iDevices) {
  InitOptions({scoAutoFadeOut, scoAutoCueOut, scoAutoRewind});
}

TCartwallVTSourceControl::~TCartwallVTSourceControl() {
  EndPlaybackOnRelease();
  MarkDeleting();
}
