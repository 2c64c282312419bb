#pragma once

#include "Classes/Instance/TModule.h"

// The TCP remote module: registers the TCP remote control client and server under the remotes,
// with their settings dialogs and the dialog of every remote that connects to a TCP peer.
class TTCPRemoteModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
