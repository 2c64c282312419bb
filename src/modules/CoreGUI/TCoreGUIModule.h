#pragma once

#include "Classes/Instance/TModule.h"

// The core GUI module: the configuration utility's front end ("config") with its upgrade page, and
// the generic dialog of actions. The file tagger ("tag") is not part of the program yet.
class TCoreGUIModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
