#pragma once

#include "modules/MambaNet/IMambaNetModule.h"

#include "Classes/Instance/TModule.h"

// The MambaNet module (class ID "MambaNet"): the MambaNet node remote and its dialog.
class TMambaNetModule : public TModule, public virtual IMambaNetModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
