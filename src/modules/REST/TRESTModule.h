#pragma once

#include "Classes/Instance/TModule.h"

// The REST module: registers the REST remote under the remotes and the core REST plug-ins
// (command execution, general status) under IRESTPlugin.
class TRESTModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
