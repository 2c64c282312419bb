#pragma once

#include "Classes/Scripting/TBaseScriptPlugin.h"

#include <cstdint>

class IIOPort;
class IIOWarriorRemote;
class IK8055Remote;

// The core remote module's part of every script: the board remotes' interfaces
// (CoreRemoteInterfaces.api), the configured K8055 and IO-Warrior remotes by number and the
// computer's I/O ports. Registered in the factory under IScriptPlugin by the module.
class TCoreRemoteScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseScriptPlugin::TBaseScriptPlugin;

  void OnCreate(const Ref<IScript>& iScript) override;
  void OnCompile(const Ref<IScript>& iScript) override;
  void Finalize() override {}

  // The iIndex-th (from 0) remote of that kind in the instance's remote list, whatever other
  // remotes lie between; "Unable to locate remote: No such item" when there are not that many.
  Ref<IK8055Remote> K8055Remote(std::int32_t iIndex);
  Ref<IIOWarriorRemote> IOWarriorRemote(std::int32_t iIndex);
  static Ref<IIOPort> IOPort(std::uint16_t iPort);
};
