#pragma once

#include "Classes/Instance/TModule.h"

// The automatic database importer (class ID "DBImporter"): the watched folder's class and the
// headless front end "dbimporter".
class TDBImporterModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
