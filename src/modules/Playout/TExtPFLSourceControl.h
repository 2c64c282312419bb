#pragma once

#include "modules/Playout/TPFLSourceControl.h"

// Pre-listening outside the players (item properties, the PFL tool window, the database front end):
// a PFL control that also counts in the instance's external PFL count, announced as
// "EXTPFLSOURCECONTROL_START" and "EXTPFLSOURCECONTROL_STOP" (the item, the new external count).
class TExtPFLSourceControl : public TPFLSourceControl {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TPFLSourceControl::TPFLSourceControl;
  ~TExtPFLSourceControl() override;

protected:
  void DoStarted() override;
  void DoStopped() override;
};
