#pragma once

#include "modules/Audio/TBassAudioModule.h"

// The audio engine's module as the program runs it: the engine (whose tests use it alone, free of
// QtWidgets), the configuration pages of its settings and devices, and the dialogs of its DSP
// plug-ins.
class TBassAudioGUIModule final : public TBassAudioModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBassAudioModule::TBassAudioModule;
};
