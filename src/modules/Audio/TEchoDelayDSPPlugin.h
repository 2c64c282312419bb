/*
 * Declares the echo as a plug-in for both live streams and files, with the shared behaviour
 * inherited from the BASS effect base class.
 */
#pragma once

#include "modules/Audio/TBaseBassFXDSPPlugin.h"

// Echo and delay line (its descriptions are shown as written).
class TEchoDelayDSPPlugin : public TBaseBassFXDSPPlugin,
                            public virtual IBassStreamDSPPlugin,
                            public virtual IBassFileDSPPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TEchoDelayDSPPlugin(const Ref<IInstanceData>& iInstance);
  // Empty because this effect needs nothing worked out before it runs.
  void Preprocess(TAudioHandle, const Ref<IProgressIndicator>&) override {}
};
