#pragma once

#include "Classes/Instance/TModule.h"

// The module of the DSP plug-ins that run outside processing code (class ID "ExternalDSP"): the
// broadcast processor's library, LV2 effects in the slot of VST effects, and Winamp DSP plug-ins
// of stored configurations (which pass the audio unchanged on Linux).
class TExternalDSPModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
