#pragma once

#include "platform/audio/TAudioDSP.h"

// A gain stage: the whole channel (Channel 0 or all) or the selected channels times Volume.
class TAudioVolumeEffect final : public TAudioParamEffect<TAudioFXVolume> {
public:
  void Process(float* ioFrames, int iFrames, int iChannels, std::int64_t iPosition, int iRate) override;
};
