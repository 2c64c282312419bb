#pragma once

#include "modules/ExternalDSP/TExternalDSPModule.h"

// The module of the outside processors as the program runs it: the plug-ins (whose tests use the
// module alone, free of QtWidgets) and their dialogs.
class TExternalDSPGUIModule final : public TExternalDSPModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TExternalDSPModule::TExternalDSPModule;
};
