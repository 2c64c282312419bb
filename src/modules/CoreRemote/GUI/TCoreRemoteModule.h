#pragma once

#include "Classes/Instance/TModule.h"

// The core remote module: registers the serial remote under the remotes, with the settings dialog
// of every remote on a serial port.
class TCoreRemoteModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
