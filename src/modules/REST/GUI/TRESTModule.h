#pragma once

#include "Classes/Instance/TModule.h"

// The REST module: registers the REST remote under the remotes, the core REST plug-ins (command
// execution, general status) under IRESTPlugin and the REST remote's settings dialog.
class TRESTModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
