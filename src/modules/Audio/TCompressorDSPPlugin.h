/*
 * Declares the compressor as a plug-in for both live streams and files, with the shared behaviour
 * inherited from the BASS effect base class.
 */
#pragma once

#include "modules/Audio/TBaseBassFXDSPPlugin.h"

// The compressor with a fixed ratio above its threshold.
class TCompressorDSPPlugin : public TBaseBassFXDSPPlugin,
                             public virtual IBassStreamDSPPlugin,
                             public virtual IBassFileDSPPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TCompressorDSPPlugin(const Ref<IInstanceData>& iInstance);
  // Empty because this effect needs nothing worked out before it runs.
  void Preprocess(TAudioHandle, const Ref<IProgressIndicator>&) override {}
};
