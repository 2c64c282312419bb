#pragma once

#include "modules/Audio/TBaseDownmixDSPPlugin.h"

// Stereo (and every further pair of channels) to mono: both outputs of a pair take its left input. Its
// routing is fixed; it stores only "Enabled".
class TLeftChannelOnlyDSPPlugin : public TBaseDownmixDSPPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TLeftChannelOnlyDSPPlugin(const Ref<IInstanceData>& iInstance);
};
