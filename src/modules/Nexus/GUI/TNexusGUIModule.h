#pragma once

#include "modules/Nexus/TNexusModule.h"

// The core scheduling-server module as the program runs it: the configured servers (whose tests
// use the module alone, free of QtWidgets), their configuration page "Databases\Nexus API" and the
// dialog of one server.
class TNexusGUIModule final : public TNexusModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TNexusModule::TNexusModule;
};
