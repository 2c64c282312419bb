#pragma once

#include "Classes/Scripting/TBaseScriptPlugin.h"

#include <cstdint>

class IDMAXRemote;

// The D.MAX module's part of every script: its interfaces and constants (DMAXInterfaces.api,
// DMAXTypes.api) and the configured D.MAX remotes by number. Registered in the factory under
// IScriptPlugin by the module.
class TDMAXScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseScriptPlugin::TBaseScriptPlugin;

  void OnCreate(const Ref<IScript>& iScript) override;
  void OnCompile(const Ref<IScript>& iScript) override;
  void Finalize() override {}

  // The iIndex-th (from 0) D.MAX remote in the instance's remote list; "Unable to locate remote: %s"
  // with the reason ("No such item") when there is none.
  Ref<IDMAXRemote> DMAXRemote(std::int32_t iIndex);
};
