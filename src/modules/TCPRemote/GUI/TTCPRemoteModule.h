#pragma once

#include "modules/TCPRemote/ITCPRemoteModule.h"

#include "Classes/Instance/TModule.h"

// The TCP remote module: registers the TCP remote control client and server under the remotes,
// with their settings dialogs and the dialog of every remote that connects to a TCP peer, the TCP
// and UDP log outputs with their dialog, and the script functions of TCP and UDP.
class TTCPRemoteModule : public TModule, public virtual ITCPRemoteModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
