#pragma once

#include "modules/Audio/TBaseDownmixDSPPlugin.h"

// Stereo (and every further pair of channels) to mono: both outputs of a pair take its right input. Its
// routing is fixed; it stores only "Enabled".
class TRightChannelOnlyDSPPlugin : public TBaseDownmixDSPPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TRightChannelOnlyDSPPlugin(const Ref<IInstanceData>& iInstance);
};
