#pragma once

#include "Classes/Instance/TModule.h"

// The DHD module: registers the DHD and RM2200D console remotes under the remotes, and the DHD
// actions.
class TDHDModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
