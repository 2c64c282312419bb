#pragma once

#include "platform/audio/TAudioDSP.h"

// Remaps channels: each output channel is the sum of the input channels its mask names. Starts as
// the identity.
class TAudioMixEffect final : public TAudioParamEffect<TAudioFXMix> {
public:
  TAudioMixEffect();
  void Process(float* ioFrames, int iFrames, int iChannels, std::int64_t iPosition, int iRate) override;
};
