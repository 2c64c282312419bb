#pragma once

#include "Classes/Scripting/TBaseScriptPlugin.h"

#include <cstdint>

class IAxiaRemote;

// The Axia module's part of every script: its interfaces and constants (AxiaInterfaces.api,
// AxiaTypes.api) and the configured Axia remotes by number. Registered in the factory under
// IScriptPlugin by the module.
class TAxiaScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseScriptPlugin::TBaseScriptPlugin;

  void OnCreate(const Ref<IScript>& iScript) override;
  void OnCompile(const Ref<IScript>& iScript) override;
  void Finalize() override {}

  // The iIndex-th (from 0) Axia remote in the instance's remote list; "Unable to locate remote: %s"
  // with the reason ("No such item") when there is none.
  Ref<IAxiaRemote> AxiaRemote(std::int32_t iIndex);
};
