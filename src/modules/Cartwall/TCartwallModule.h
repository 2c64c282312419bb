#pragma once

#include "Classes/Instance/TModule.h"

// The cartwall module: registers the kind of cart, the page and the trigger class in the factory,
// so that page files and the trigger editor find them by class ID.
class TCartwallModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
