/*
 * Works out where a fade-out ends by trying the cue positions in order of precedence, then a fade
 * length.
 */
#include "Playlist/CuePositions.h"

#include "Classes/Base/IInstanceData.h"

#include <algorithm>

TTimeValue CalculateFadeEnd(const Ref<IInstanceData>& iInstance, const TCuePositions& iPositions,
                            TTimeValue iFadeDuration, TTimeValue iDuration) {
  const TTimeValue fadeOut = iPositions[ptFadeOut], fadeEnd = iPositions[ptFadeEnd],
                   cueOut = iPositions[ptCueOut];
  if (!IsCuePositionSet(fadeOut)) return IsCuePositionSet(cueOut) ? cueOut : iDuration;
  if (fadeEnd > fadeOut) {
    const TTimeValue end = std::min(fadeEnd, iDuration);
    return IsCuePositionSet(cueOut) ? std::min(end, cueOut) : end;
  }
  if (iInstance->GetOptions().Contains(goFadeOutToCueOut) && cueOut > fadeOut) return cueOut;
  const TTimeValue length = iFadeDuration > 0 ? iFadeDuration : iInstance->GetDefaultFadeDuration();
  const TTimeValue end = std::min(fadeOut + length, iDuration);
  if (!IsCuePositionSet(cueOut)) return end;
  // With fade-out 200, length 5 and duration 240, a cue-out at 203 gives 203, one at 190 gives
  // 200, and none gives 205.
  return cueOut <= fadeOut ? fadeOut : std::min(end, cueOut);
}
