#pragma once

#include "Classes/Instance/TModule.h"

// The window-message client module (class ID "WMClient"): the window-message client remote with
// its dialog and what scripts see of it.
class TWMClientModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
