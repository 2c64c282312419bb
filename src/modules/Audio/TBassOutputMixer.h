#pragma once

#include "modules/Audio/TBassMixer.h"

class TBassDeviceOutput;

// The mixer a device output plays: while no source plays into it (none started, none waiting for
// its moment) the output is idle, and a sound server's stream stops asking for silence.
class TBassOutputMixer final : public TBassMixer {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBassOutputMixer(const Ref<IInstanceData>& iInstance, Ref<TBassDeviceOutput> iOutput, TAudioHandle iChannel);
  ~TBassOutputMixer() override;

protected:
  void DoMixerActive() override;
  void DoMixerInactive() override;

private:
  Ref<TBassDeviceOutput> fOutput;
};
