#pragma once

#include "Classes/Instance/TModule.h"

// The core remote module: registers the serial, K8055, IO-Warrior, joystick and hot-key remotes
// (local and system-wide) under the remotes, with their settings dialogs and that of every remote on
// a serial port, and the script plug-in of the boards and the I/O ports.
class TCoreRemoteModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
