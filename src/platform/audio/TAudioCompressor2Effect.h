#pragma once

#include "platform/audio/TAudioCompressorCore.h"
#include "platform/audio/TAudioDSP.h"

// The advanced compressor: threshold and make-up gain in dB, adjustable ratio.
class TAudioCompressor2Effect final : public TAudioParamEffect<TAudioFXCompressor2> {
public:
  void Process(float* ioFrames, int iFrames, int iChannels, std::int64_t iPosition, int iRate) override;

protected:
  bool Accept(const TAudioFXCompressor2& iParameters) override;

private:
  TAudioCompressorCore fCore;
};
