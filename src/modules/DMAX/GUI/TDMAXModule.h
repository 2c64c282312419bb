#pragma once

#include "modules/DMAX/IDMAXModule.h"

#include "Classes/Instance/TModule.h"

// The D.MAX module (class ID "DMAX"): the Barth D.MAX console remote with its dialog, and what
// scripts see of it.
class TDMAXModule : public TModule, public virtual IDMAXModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
