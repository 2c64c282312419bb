#pragma once

#include "DB/IDBAdvertisingModule.h"
#include "Classes/Instance/TModule.h"

// The advertising module (class ID "DBAdvertising"): registers the "Advertising" kind of hour
// template item, the advertising updater of the database playlist actions and the script plug-in
// with "UpdateAdvertising". Library connections ask for it to learn whether advertising is there.
class TDBAdvertisingModule : public TModule, public virtual IDBAdvertisingModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
