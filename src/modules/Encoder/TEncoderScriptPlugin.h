#pragma once

#include "Classes/Scripting/TBaseScriptPlugin.h"

class IBassStreamingEncoder;

// Gives scripts the encoder's types and interfaces and the function Encoder, the instance's
// streaming encoder (none in an instance without audio; "Module not found" without the module).
class TEncoderScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseScriptPlugin::TBaseScriptPlugin;

  // The types first: the interfaces name them.
  void OnCreate(const Ref<IScript>& iScript) override;
  void OnCompile(const Ref<IScript>& iScript) override;
  void Finalize() override {}

  Ref<IBassStreamingEncoder> Encoder();
};
