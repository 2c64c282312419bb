/*
 * Adds log entries, a clock correction and marker messages to the shared source control. Both
 * constructors let the base build the source and then set the same options; after that the base
 * calls DoStarted, DoStopped and DoCueMarker as playback runs. The destructor ends a running
 * playback first, so that its stop is still logged.
 */
#include "modules/Playout/TOnAirSourceControl.h"

#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"

const TInstanceObjectClass& TOnAirSourceControl::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TOnAirSourceControl, TBaseSourceControl>(
      QStringLiteral("TOnAirSourceControl"), {});
  return info;
}

TOnAirSourceControl::TOnAirSourceControl(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                                         const TPlaybackDeviceArray& iDevices, TTimeValue iEOFWarning)
    : TBaseSourceControl(iInstance, iItem, iDevices, iEOFWarning) {
  InitOptions({scoAutoCueOut, scoWorkActionLists});
}

TOnAirSourceControl::TOnAirSourceControl(const Ref<IInstanceData>& iInstance,
                                         const Ref<IMultiPlaylist>& iItems, const TByteSet& iRegions,
                                         const Ref<IPlaybackDevice>& iDevice,
                                         const Ref<IPlaybackDeviceList>& iRegionDevices)
    : TBaseSourceControl(iInstance, iItems, iRegions, iDevice, iRegionDevices) {
  InitOptions({scoAutoCueOut, scoWorkActionLists});
}

TOnAirSourceControl::~TOnAirSourceControl() {
  EndPlaybackOnRelease();
}

void TOnAirSourceControl::DoStarted() {
  // At the time the audio began: a scheduled start is taken over after it.
  Instance()->GetLogger()->SystemLogAt(GetStartTime(), lcPlaylist,
                                       FormatText(Translate("Start: %s"), {fItem->GetSummary()}), false);
  const TTiming timing = fItem->GetTiming();
  // Both sides are times of day, so the date plays no part: an item fixed at 12:00:00 that starts
  // when the clock shows 11:59:58 gives a correction of plus two seconds.
  if (fItem->GetOptions().Contains(pioAdjustTime) && (timing == timHard || timing == timSoft))
    Instance()->SetTimeCorrection(TimeOf(fItem->GetFixTime()) - TimeOf(Clock().Now()));
}

void TOnAirSourceControl::DoStopped() {
  // The cast drops the fraction: 12.9 seconds since the last Play are logged as 12.
  Instance()->GetLogger()->SystemLog(
      lcPlaylist,
      FormatText(Translate("Stop: %s (%d seconds)"),
                 {fItem->GetSummary(), static_cast<std::int64_t>(GetElapsedSeconds())}),
      false);
}

void TOnAirSourceControl::DoCueMarker(TCuePositionType iType) {
  // The base handles the marker first, so receivers of the message learn of it after the control
  // has acted on it.
  TBaseSourceControl::DoCueMarker(iType);
  SendMessageWithData(kOnAirSourceControlMarker,
                      {QVariant::fromValue(Ref<IBasePlaylistItem>(fItem)), static_cast<int>(iType)});
}
