#pragma once

#include "Classes/Scripting/TBaseScriptPlugin.h"

// The plug-in every engine object creates first: the program's registration units and the core
// script functions. Not registered in the factory; the engine object makes it with its current
// playlist.
class TCoreScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseScriptPlugin::TBaseScriptPlugin;

  // Adds the program's registration units (the engine's own library is always there).
  void OnCreate(const Ref<IScript>& iScript) override;
  // Declares the core script functions.
  void OnCompile(const Ref<IScript>& iScript) override;
  void Finalize() override {}
};
