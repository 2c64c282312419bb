#pragma once

#include "modules/Audio/TBaseDownmixDSPPlugin.h"

// Stereo (and every further pair of channels) to mono: both outputs of a pair take the sum of its inputs. Its
// routing is fixed; it stores only "Enabled".
class TStereoToMonoDSPPlugin : public TBaseDownmixDSPPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TStereoToMonoDSPPlugin(const Ref<IInstanceData>& iInstance);
};
