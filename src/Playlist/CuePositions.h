#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <array>

class IInstanceData;

// The sixteen cue positions of an item, indexed by TCuePositionType, in seconds from the start of
// the audio; 0 or less is unset.
using TCuePositions = std::array<TTimeValue, 16>;
static_assert(std::tuple_size_v<TCuePositions> == 16);

inline bool IsCuePositionSet(TTimeValue iPosition) {
  return iPosition > 0;
}

// Where the fade-out of audio iDuration seconds long ends: at cue-out (or the end) without a
// fade-out; at the fade end when it lies after the fade-out (within the duration and cue-out); at
// cue-out when the instance's goFadeOutToCueOut is on and cue-out lies after the fade-out; else the
// fade length (iFadeDuration, or the instance's default when 0) after the fade-out, within the
// duration and cue-out, and never before the fade-out.
TTimeValue CalculateFadeEnd(const Ref<IInstanceData>& iInstance, const TCuePositions& iPositions,
                            TTimeValue iFadeDuration, TTimeValue iDuration);
