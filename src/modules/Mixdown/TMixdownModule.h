#pragma once

#include "Classes/Instance/TModule.h"

// The mixdown module: offers scripts the mixdown procedures.
class TMixdownModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
