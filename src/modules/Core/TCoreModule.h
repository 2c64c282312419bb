#pragma once

#include "Classes/Instance/TModule.h"

// The module every instance loads first: the core services, and the classes of the playlist model
// and the actions, which it registers in the factory. It declares the record-device slots of the
// eight live feed inputs ("LiveFeed_Input1" .. "LiveFeed_Input8", by default "NOAUDIO").
class TCoreModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;

  void Initialize() override;
};
