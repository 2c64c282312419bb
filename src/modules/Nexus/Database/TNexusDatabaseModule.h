#pragma once

#include "modules/Nexus/Database/INexusDBModule.h"

#include "Classes/Instance/TModule.h"

// The scheduling-server database module ("NexusDatabase"): registers the database
// "MusicMasterNexus" and the actions "NexusUpdateUnscheduledPositions" and "NexusSync", and declares
// the importer front end's mode. Free of QtWidgets, so its tests run headless.
class TNexusDatabaseModule : public TModule, public virtual INexusDBModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
