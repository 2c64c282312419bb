#pragma once

#include "Classes/Instance/TModule.h"

// The database server: the user object with its dialog, the server slot and the front end
// "dbserver" (the server window, or the run without one for "-headless").
class TDBServerModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
