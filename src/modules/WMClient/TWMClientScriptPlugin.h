#pragma once

#include "Classes/Scripting/TBaseScriptPlugin.h"

#include <cstdint>

class IWMClientRemote;

// The window-message client's part of every script: its interface (WMClientInterface.api), the
// configured window-message remotes by number and the setting of their server's outputs.
// Registered in the factory under IScriptPlugin by the module.
class TWMClientScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseScriptPlugin::TBaseScriptPlugin;

  void OnCreate(const Ref<IScript>& iScript) override;
  void OnCompile(const Ref<IScript>& iScript) override;
  void Finalize() override {}

  // The iIndex-th (from 0) window-message remote of the instance; "No such remote (%d)." when there
  // is none.
  Ref<IWMClientRemote> WMClientRemote(std::int32_t iIndex);
  void SetWMClientOutput(std::int32_t iIndex, std::int32_t iNumber, std::int32_t iValue);
};
