#pragma once

#include "Classes/Instance/TModule.h"

// The DHD module: registers the DHD console remote under the remotes.
class TDHDModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
