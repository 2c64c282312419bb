#pragma once

#include "Classes/Scripting/TBaseScriptPlugin.h"

#include <cstdint>

class IVXLWCPRemote;

// The LWCP module's part of every script: its units (LWCPTypes.api, LWCPInterfaces.api) and
//   function VXLWCPRemote(iIndex: integer): IVXLWCPRemote;
class TLWCPScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseScriptPlugin::TBaseScriptPlugin;

  void OnCreate(const Ref<IScript>& iScript) override;
  void OnCompile(const Ref<IScript>& iScript) override;
  void Finalize() override {}

  // The iIndex-th (from 0) VX remote of the instance; "No such remote (%d)." when there is none.
  Ref<IVXLWCPRemote> VXLWCPRemote(std::int32_t iIndex);
};
