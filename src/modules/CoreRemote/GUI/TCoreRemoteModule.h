#pragma once

#include "Classes/Instance/TModule.h"

// The core remote module: registers the serial and K8055 remotes under the remotes, with the
// settings dialogs of every remote on a serial port and of the K8055 board, and the script plug-in
// of the boards and the I/O ports.
class TCoreRemoteModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
