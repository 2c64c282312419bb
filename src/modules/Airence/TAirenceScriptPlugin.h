#pragma once

#include "Classes/Scripting/TBaseScriptPlugin.h"

#include <cstdint>

class IAirenceRemote;

// The Airence module's part of every script: its types, constants and interface (AirenceTypes.api,
// AirenceInterfaces.api) and the configured Airence remotes by number.
class TAirenceScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseScriptPlugin::TBaseScriptPlugin;

  void OnCreate(const Ref<IScript>& iScript) override;
  void OnCompile(const Ref<IScript>& iScript) override;
  void Finalize() override {}

  // The iIndex-th (from 0) Airence remote of the instance; "Unable to locate remote: %s" when
  // there is none.
  Ref<IAirenceRemote> AirenceRemote(std::int32_t iIndex);
};
