#pragma once

#include "Classes/Scripting/TBaseScriptPlugin.h"

#include <cstdint>

class IDHDRemote;
class IRM2200DRemote;

// Gives scripts the DHD types, constants and interfaces and the lookups DHDRemote and
// RM2200DRemote: the iIndex-th remote (from 0) of that kind in the remote list, or the error
// "Unable to locate remote: No such item".
class TDHDScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseScriptPlugin::TBaseScriptPlugin;

  // The types first: the interfaces name them.
  void OnCreate(const Ref<IScript>& iScript) override;
  void OnCompile(const Ref<IScript>& iScript) override;
  void Finalize() override {}

  Ref<IDHDRemote> DHDRemote(std::int32_t iIndex);
  Ref<IRM2200DRemote> RM2200DRemote(std::int32_t iIndex);
};
