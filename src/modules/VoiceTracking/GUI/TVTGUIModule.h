#pragma once

#include "modules/VoiceTracking/TVTModule.h"

// Voice tracking as the program runs it: the module (whose tests use it alone, free of QtWidgets)
// with its configuration page "Voice Tracking" and the front end of mode "vt".
class TVTGUIModule final : public TVTModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TVTModule::TVTModule;
};
