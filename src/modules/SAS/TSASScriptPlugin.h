#pragma once

#include "Classes/Scripting/TBaseScriptPlugin.h"

#include <cstdint>

class ISASRemote;

// The SAS module's part of every script: its types and interfaces (SASTypes.api, SASInterface.api)
// and the configured SAS remotes by number. Registered in the factory under IScriptPlugin by the
// module.
class TSASScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseScriptPlugin::TBaseScriptPlugin;

  void OnCreate(const Ref<IScript>& iScript) override;
  void OnCompile(const Ref<IScript>& iScript) override;
  void Finalize() override {}

  // The iIndex-th (from 0) SAS remote of the instance's remote list, whatever other remotes lie
  // between; "No such remote (%d)." when there are not that many.
  Ref<ISASRemote> SASRemote(std::int32_t iIndex);
};
