#pragma once

#include "platform/audio/TAudioDSP.h"

// A volume envelope over the channel's position (fades in and out, drawn envelopes). With Follow
// off, it runs over the frames processed since it was set instead.
class TAudioEnvelopeEffect final : public TAudioParamEffect<TAudioFXVolumeEnvelope> {
public:
  void Process(float* ioFrames, int iFrames, int iChannels, std::int64_t iPosition, int iRate) override;

protected:
  bool Accept(const TAudioFXVolumeEnvelope& iParameters) override;

private:
  TAudioFXVolumeEnvelope fParameters; // the audio thread's copy
  std::int64_t fProcessed = 0;
};
