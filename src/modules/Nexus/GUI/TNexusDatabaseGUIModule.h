#pragma once

#include "modules/Nexus/Database/TNexusDatabaseModule.h"

// The scheduling-server database module as the program runs it: the database and its actions
// (whose tests use the module alone, free of QtWidgets), the database's dialog, and the front end
// "nexusimporter" (TNexusImporterMainWindow).
class TNexusDatabaseGUIModule final : public TNexusDatabaseModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TNexusDatabaseModule::TNexusDatabaseModule;
};
