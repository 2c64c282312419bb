#pragma once

#include "Classes/Instance/TModule.h"

// The Wheatstone module (class ID "Wheatstone"): the WheatNet-IP mixer and BLADE remotes with
// their dialogs.
class TWheatstoneModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
