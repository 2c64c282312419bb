#pragma once

#include "modules/Axia/IAxiaModule.h"

#include "Classes/Instance/TModule.h"

// The Axia module (class ID "Axia"): the Axia Livewire GPIO remote with its dialog, the Livewire
// action Set GPI with its dialog, and what scripts see of them.
class TAxiaModule : public TModule, public virtual IAxiaModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
