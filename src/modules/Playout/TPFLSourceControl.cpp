/*
 * Keeps the instance's PFL count in step with pre-listening: a start raises it, a stop lowers it,
 * and each sends the item with the resulting count. The base class decides when the two methods
 * run, and a derived kind can extend them.
 */
#include "modules/Playout/TPFLSourceControl.h"

#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/IInstanceData.h"

const TInstanceObjectClass& TPFLSourceControl::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TPFLSourceControl, TBaseSourceControl>(
      QStringLiteral("TPFLSourceControl"), {});
  return info;
}

TPFLSourceControl::TPFLSourceControl(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                                     const TPlaybackDeviceArray& iDevices, TTimeValue iEOFWarning)
    : TBaseSourceControl(iInstance, iItem, iDevices, iEOFWarning) {
  InitOptions({scoAutoCueOut, scoAutoRewind});
}

TPFLSourceControl::TPFLSourceControl(const Ref<IInstanceData>& iInstance, const Ref<IMultiPlaylist>& iItems,
                                     const TByteSet& iRegions, const Ref<IPlaybackDevice>& iDevice,
                                     const Ref<IPlaybackDeviceList>& iRegionDevices)
    : TBaseSourceControl(iInstance, iItems, iRegions, iDevice, iRegionDevices) {
  InitOptions({scoAutoCueOut, scoAutoRewind});
}

TPFLSourceControl::~TPFLSourceControl() {
  // Ends a running playback while DoStopped of this class can still be reached; otherwise the
  // count would stay one too high.
  EndPlaybackOnRelease();
}

void TPFLSourceControl::DoStarted() {
  // The number comes from the increment itself, so the message carries the count that this start
  // produced.
  const int count = Instance()->IncPFLCount();
  SendMessageWithData(kPFLSourceControlStart, {QVariant::fromValue(Ref<IBasePlaylistItem>(fItem)), count});
}

void TPFLSourceControl::DoStopped() {
  const int count = Instance()->DecPFLCount();
  SendMessageWithData(kPFLSourceControlStop, {QVariant::fromValue(Ref<IBasePlaylistItem>(fItem)), count});
}
