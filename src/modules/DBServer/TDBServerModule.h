#pragma once

#include "Classes/Instance/TModule.h"

// The database server: the user object (registered in the factory) and the headless front end
// "dbserver".
class TDBServerModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
