#pragma once

#include "modules/Playout/TBaseSourceControl.h"

// The control of an item that goes on air (players, prebuffering, carts): it stops at Cue Out and
// runs the item's action lists, logs "Start: %s" and "Stop: %s (%d seconds)" to the system log,
// sets the instance's time correction when an item with pioAdjustTime and a fixed time starts, and
// reports every marker as "ONAIRSOURCECONTROL_MARKER" (the item, the marker type's ordinal).
class TOnAirSourceControl : public TBaseSourceControl {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TOnAirSourceControl(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                      const TPlaybackDeviceArray& iDevices, TTimeValue iEOFWarning = 0);
  // Over a multi-playlist (see TBaseSourceControl).
  TOnAirSourceControl(const Ref<IInstanceData>& iInstance, const Ref<IMultiPlaylist>& iItems,
                      const TByteSet& iRegions, const Ref<IPlaybackDevice>& iDevice,
                      const Ref<IPlaybackDeviceList>& iRegionDevices);
  ~TOnAirSourceControl() override;

protected:
  void DoStarted() override;
  void DoStopped() override;
  void DoCueMarker(TCuePositionType iType) override;
};
