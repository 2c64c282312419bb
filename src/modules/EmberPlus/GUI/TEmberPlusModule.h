#pragma once

#include "modules/EmberPlus/IEmberPlusModule.h"

#include "Classes/Instance/TModule.h"

// "EmberPlus", "Ember+ Protocol": registers the Ember+ consumer remote and its parameter commands
// with their settings dialogs, and the Ember+ script functions.
class TEmberPlusModule : public TModule, public virtual IEmberPlusModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
