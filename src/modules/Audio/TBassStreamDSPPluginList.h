#pragma once

#include "modules/Audio/TBaseBassDSPPluginList.h"

// The chain of a playing channel (XML element "StreamDSPPlugins", sections "StreamDSPPlugin%d"):
// its items are the plug-ins registered for live channels.
class TBassStreamDSPPluginList : public TBaseBassDSPPluginList, public virtual IBassStreamDSPPluginList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBassStreamDSPPluginList(const Ref<IInstanceData>& iInstance, bool iOwnsObjects = false)
      : TBaseBassDSPPluginList(iInstance, iOwnsObjects) {}

  Ref<IBassStreamDSPPlugin> GetStreamPlugin(int iIndex) override;
};
