#pragma once

#include "modules/Audio/TBaseBassFXDSPPlugin.h"

// Automatic gain control for live channels only: the gain moves towards the target level,
// never raising signals below the quiet level.
class TDynamicAmplificationDSPPlugin : public TBaseBassFXDSPPlugin, public virtual IBassStreamDSPPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDynamicAmplificationDSPPlugin(const Ref<IInstanceData>& iInstance);
  TBassDSPPluginCapabilities GetCapabilities() override { return {pcHandleStream}; }
};
