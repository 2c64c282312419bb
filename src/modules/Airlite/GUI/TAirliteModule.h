#pragma once

#include "Classes/Instance/TModule.h"

// The Airlite module (class ID "Airlite"): the D&R Airlite and Webstation console remotes with
// their dialog and what scripts see of them.
class TAirliteModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
