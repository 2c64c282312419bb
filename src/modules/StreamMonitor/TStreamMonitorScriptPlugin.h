#pragma once

#include "Classes/Scripting/TBaseScriptPlugin.h"

class IStreamMonitorModule;

// Gives scripts the stream monitor's types and interfaces and the function StreamMonitor, the
// instance's module ("Module not found" without it), also when no stream is configured.
class TStreamMonitorScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseScriptPlugin::TBaseScriptPlugin;

  void OnCreate(const Ref<IScript>& iScript) override;
  void OnCompile(const Ref<IScript>& iScript) override;
  void Finalize() override {}

  Ref<IStreamMonitorModule> StreamMonitor();
};
