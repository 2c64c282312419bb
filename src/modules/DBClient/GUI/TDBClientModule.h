#pragma once

#include "Classes/Instance/TModule.h"

// The remote database client (class ID "DBClient"): the connection to a database server
// ("DBClient" in the database list) and its dialog.
class TDBClientModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
