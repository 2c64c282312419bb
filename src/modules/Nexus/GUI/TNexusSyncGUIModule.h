#pragma once

#include "modules/Nexus/TNexusSyncModule.h"

// The library sync and schedule importer module as the program runs it: the exporters and the
// importer, and the importer's dialog.
class TNexusSyncGUIModule final : public TNexusSyncModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TNexusSyncModule::TNexusSyncModule;
};
