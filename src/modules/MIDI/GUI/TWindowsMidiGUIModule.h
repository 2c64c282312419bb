#pragma once

#include "modules/MIDI/TWindowsMidiModule.h"

// The MIDI module as the program runs it: the module (whose tests use it alone, free of QtWidgets)
// and the settings dialogs of the MIDI remote and its commands.
class TWindowsMidiGUIModule final : public TWindowsMidiModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TWindowsMidiModule::TWindowsMidiModule;
};
