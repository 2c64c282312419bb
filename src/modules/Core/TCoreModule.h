#pragma once

#include "Classes/Instance/TModule.h"

// The module every instance loads first: the core services and the front ends that need no
// display.
class TCoreModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
