#pragma once

#include "platform/audio/TAudioDSP.h"

// Puts a stage of one's own at the channel's DSP/FX chain (AudioChannelRemoveDSP removes it). The
// chain holds a reference: the stage lives while an audio thread may still be inside it, so its
// owner need not know when the last block has passed.
TAudioHandle AudioChannelSetDSPStage(TAudioHandle iChannel, const Ref<TAudioDSP>& iStage, int iPriority);
