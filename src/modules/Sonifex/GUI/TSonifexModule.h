#pragma once

#include "Classes/Instance/TModule.h"

// The Sonifex module (class ID "Sonifex"): the Sonifex S0 mixer remote and its dialog.
class TSonifexModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
