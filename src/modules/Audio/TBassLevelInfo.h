#pragma once

#include "modules/Audio/BassTools.h"
#include "Playlist/IAudioSource.h"
#include "Classes/Objects/TUpdateObject.h"

// A level meter over any channel: a level DSP on it publishes the peaks of each 10 ms window.
class TBassLevelInfo : public TUpdateObject, public virtual ILevelInfo {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBassLevelInfo(const Ref<IInstanceData>& iInstance, TAudioHandle iChannel, int iPriority);
  ~TBassLevelInfo() override;

  void GetLevels(TLevelArray& oLevels) override { ReadLevels(fLevelData, oLevels); }

private:
  const TAudioHandle fChannel;
  TBassLevelData fLevelData;
};
