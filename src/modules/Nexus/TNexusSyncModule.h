#pragma once

#include "modules/Nexus/INexusSyncModule.h"
#include "Classes/Instance/TModule.h"

// The library sync and the schedule importer of the scheduling-server integration (class ID
// "NexusSync"): registers the library exporters "NexusNew" and "NexusAll" and the playlist
// importer "Nexus". Needs the core module ("NexusCore") for the configured servers.
class TNexusSyncModule : public TModule, public virtual INexusSyncModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
