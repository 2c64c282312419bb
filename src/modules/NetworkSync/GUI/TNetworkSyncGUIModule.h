#pragma once

#include "modules/NetworkSync/TNetworkSyncModule.h"

// Network synchronisation as the program runs it: the module (whose tests use it alone, free of
// QtWidgets) and its settings page "Advanced\Network Sync".
class TNetworkSyncGUIModule final : public TNetworkSyncModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TNetworkSyncModule::TNetworkSyncModule;
};
