#pragma once

#include "Classes/Instance/TModule.h"

// "LWCP", "Livewire Control Protocol (LWCP)": registers the Telos VX remote with its settings
// dialog and the LWCP script functions and events.
class TLWCPModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
