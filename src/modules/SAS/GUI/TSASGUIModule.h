#pragma once

#include "modules/SAS/TSASModule.h"

// The SAS module as the program runs it: the module (whose tests use it alone, free of QtWidgets)
// and the settings dialogs of the SAS remotes and actions.
class TSASGUIModule final : public TSASModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TSASModule::TSASModule;
};
