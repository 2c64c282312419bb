#pragma once

#include "Classes/Instance/TModule.h"

// The automatic database importer (class ID "DBImporter"): the watched folder's class with its
// dialog, and the front end "dbimporter" (the importer window, or the run without one for
// "-headless").
class TDBImporterModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
