#pragma once

#include "modules/Audio/TBaseBassFXDSPPlugin.h"

// The compressor with ratio and make-up gain; gain and threshold go to the effect in dB.
class TAdvancedCompressorDSPPlugin : public TBaseBassFXDSPPlugin,
                                     public virtual IBassStreamDSPPlugin,
                                     public virtual IBassFileDSPPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TAdvancedCompressorDSPPlugin(const Ref<IInstanceData>& iInstance);
  void Preprocess(TAudioHandle, const Ref<IProgressIndicator>&) override {}
};
