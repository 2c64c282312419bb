#pragma once

#include "platform/audio/TAudioCompressorCore.h"
#include "platform/audio/TAudioDSP.h"

// The simple compressor: linear threshold, fixed ratio of 4:1, no make-up gain.
class TAudioCompressorEffect final : public TAudioParamEffect<TAudioFXCompressor> {
public:
  void Process(float* ioFrames, int iFrames, int iChannels, std::int64_t iPosition, int iRate) override;

protected:
  bool Accept(const TAudioFXCompressor& iParameters) override;

private:
  TAudioCompressorCore fCore;
};
