#pragma once

#include "modules/Playout/TBaseSourceControl.h"

// The source control of a cart in voice-tracking mode: the base with exactly automatic fade-out,
// cue-out and rewind, never logged.
class TCartwallVTSourceControl : public TBaseSourceControl {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TCartwallVTSourceControl(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                           const TPlaybackDeviceArray& iDevices, TTimeValue iEOFWarning = 0);
  ~TCartwallVTSourceControl() override;
};
