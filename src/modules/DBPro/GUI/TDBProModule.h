#pragma once

#include "Classes/Instance/TModule.h"

// The server database module (class ID "DBPro"): the library connections to PostgreSQL
// ("TrevalonDBPro"), Microsoft SQL Server ("TrevalonDBProMSSQL") and MySQL ("TrevalonDBProMySQL")
// for the database list (priority 100, before the single file), their configuration dialogs, and
// the library exports for Raduga.
class TDBProModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
