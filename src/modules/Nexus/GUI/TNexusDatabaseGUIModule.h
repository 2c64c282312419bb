#pragma once

#include "Classes/Instance/TModule.h"

// The scheduling-server database module as the program runs it (class ID "NexusDatabase"): the
// front end "nexusimporter" (TNexusImporterMainWindow).
class TNexusDatabaseGUIModule final : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
