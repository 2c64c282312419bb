#pragma once

#include "Classes/Scripting/TBaseScriptPlugin.h"

#include <cstdint>

class IAirliteRemote;

// The Airlite module's part of every script: its types, constants and interface (AirliteTypes.api,
// AirliteInterfaces.api) and the configured Airlite and Webstation remotes by number.
class TAirliteScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseScriptPlugin::TBaseScriptPlugin;

  void OnCreate(const Ref<IScript>& iScript) override;
  void OnCompile(const Ref<IScript>& iScript) override;
  void Finalize() override {}

  // The iIndex-th (from 0) Airlite remote of the instance; "Unable to locate remote: %s" when
  // there is none.
  Ref<IAirliteRemote> AirliteRemote(std::int32_t iIndex);
};
