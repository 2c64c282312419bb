#pragma once

#include "Classes/Scripting/TBaseScriptPlugin.h"

#include <cstdint>

class IEmberPlusConsumerRemote;

// The Ember+ module's part of every script: its units (EmberPlusTypes.api,
// EmberPlusInterfaces.api) and
//   function EmberPlusConsumerRemote(iIndex: integer): IEmberPlusConsumerRemote;
class TEmberPlusScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseScriptPlugin::TBaseScriptPlugin;

  void OnCreate(const Ref<IScript>& iScript) override;
  void OnCompile(const Ref<IScript>& iScript) override;
  void Finalize() override {}

  // The iIndex-th (from 0) Ember+ remote; "Unable to locate remote: No such item" when there is none.
  Ref<IEmberPlusConsumerRemote> EmberPlusConsumerRemote(std::int32_t iIndex);
};
