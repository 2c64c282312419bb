#pragma once

#include "Classes/Instance/TModule.h"

// The Airlab module (class ID "Airlab"): the D&R Airlab console remote and its dialog.
class TAirlabModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
