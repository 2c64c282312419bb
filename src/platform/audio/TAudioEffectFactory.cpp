/*
 * Maps an effect type to a newly made effect object, handed over as a counted reference to the
 * common base.
 */
#include "platform/audio/TAudioEffectFactory.h"

#include "platform/audio/TAudioCompressor2Effect.h"
#include "platform/audio/TAudioCompressorEffect.h"
#include "platform/audio/TAudioDampEffect.h"
#include "platform/audio/TAudioEchoEffect.h"
#include "platform/audio/TAudioEnvelopeEffect.h"
#include "platform/audio/TAudioMixEffect.h"
#include "platform/audio/TAudioVolumeEffect.h"

Ref<TAudioDSP> CreateAudioEffect(TAudioFXType iType, int iRate, int iChannels) {
  switch (iType) {
  case afxVolume: return MakeRef<TAudioVolumeEffect>();
  case afxMix: return MakeRef<TAudioMixEffect>();
  case afxDamp: return MakeRef<TAudioDampEffect>();
  case afxCompressor: return MakeRef<TAudioCompressorEffect>();
  case afxCompressor2: return MakeRef<TAudioCompressor2Effect>();
  // The echo sizes its delay line from the rate and channel count, so it needs them before the
  // first block.
  case afxEcho4: return MakeRef<TAudioEchoEffect>(iRate, iChannels);
  case afxVolumeEnvelope: return MakeRef<TAudioEnvelopeEffect>();
  }
  return {};
}
