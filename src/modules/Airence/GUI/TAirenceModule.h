#pragma once

#include "Classes/Instance/TModule.h"

// The Airence module (class ID "Airence"): the D&R Airence console remote with its dialog and what
// scripts see of it.
class TAirenceModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
