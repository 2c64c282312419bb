#pragma once

#include "modules/Playout/TBaseSourceControl.h"

// The control of pre-listening (PFL): it stops at Cue Out and rewinds at its end; while it plays it
// counts in the instance's PFL count, announced as "PFLSOURCECONTROL_START" and
// "PFLSOURCECONTROL_STOP" (the item, the new count).
class TPFLSourceControl : public TBaseSourceControl {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TPFLSourceControl(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                    const TPlaybackDeviceArray& iDevices, TTimeValue iEOFWarning = 0);
  // Over a multi-playlist (see TBaseSourceControl).
  TPFLSourceControl(const Ref<IInstanceData>& iInstance, const Ref<IMultiPlaylist>& iItems,
                    const TByteSet& iRegions, const Ref<IPlaybackDevice>& iDevice,
                    const Ref<IPlaybackDeviceList>& iRegionDevices);
  ~TPFLSourceControl() override;

protected:
  void DoStarted() override;
  void DoStopped() override;
};
