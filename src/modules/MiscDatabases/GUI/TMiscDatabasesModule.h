#pragma once

#include "Classes/Instance/TModule.h"

// The module of other products' libraries (class ID "MiscDatabases"): the folder database ("On The
// Fly"), the iTunes library ("iTunes") and the song table of SAM Broadcaster 4 ("SAM4") for the
// database list, with their configuration dialogs.
class TMiscDatabasesModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
