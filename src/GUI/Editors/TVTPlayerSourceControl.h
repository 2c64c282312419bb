#pragma once

#include "modules/Playout/TBaseSourceControl.h"

// A player of the voice-track recorder: the plain source control under a class name of its own, so
// the log and the class lists tell it from the station's players.
class TVTPlayerSourceControl : public TBaseSourceControl {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseSourceControl::TBaseSourceControl;
};
