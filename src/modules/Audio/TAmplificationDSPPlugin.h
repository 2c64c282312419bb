/*
 * Declares the gain plug-in, which adds only its class information and its parameter table to the
 * generic effect plug-in.
 */
#pragma once

#include "modules/Audio/TBaseBassFXDSPPlugin.h"

// A gain stage: the volume effect at "Volume" dB.
class TAmplificationDSPPlugin : public TBaseBassFXDSPPlugin,
                                public virtual IBassStreamDSPPlugin,
                                public virtual IBassFileDSPPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TAmplificationDSPPlugin(const Ref<IInstanceData>& iInstance);
  // The gain comes from the parameter alone, so nothing is gathered from the audio beforehand.
  void Preprocess(TAudioHandle, const Ref<IProgressIndicator>&) override {}
};
