#pragma once

#include "Classes/Instance/IVTCartwallModule.h"
#include "Classes/Instance/TModule.h"

// Marks that the cartwall may be used while a voice track is recorded: the recorder takes the
// cartwall over only when this module is loaded, and the cartwall adds its voice-tracking devices.
class TVTCartwallModule : public TModule, public virtual IVTCartwallModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
