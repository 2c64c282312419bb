#pragma once

#include "platform/audio/TAudioDSP.h"

#include "Classes/Base/Ref.h"

// A new built-in effect of a type, with its record's defaults, for a channel of the given rate and
// channel count; an empty reference for an unknown type.
Ref<TAudioDSP> CreateAudioEffect(TAudioFXType iType, int iRate, int iChannels);
