#pragma once

#include "Classes/Scripting/TBaseScriptPlugin.h"

// Gives scripts the audio engine's types and interfaces; declares no functions of its own.
class TBassAudioScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseScriptPlugin::TBaseScriptPlugin;
  // The types first: the interfaces name them.
  void OnCreate(const Ref<IScript>& iScript) override;
  void OnCompile(const Ref<IScript>&) override {}
  void Finalize() override {}
};
