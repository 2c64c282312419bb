#pragma once

#include "Classes/Formats/TrevalonTypes.h"

// The states in which a player's item is heard.
inline bool IsPlayingOrFading(TPlayerState iState) {
  return iState == psPlaying || iState == psFading;
}

// The states in which a source control is heard.
inline bool IsPlayingOrFading(TSourceControlState iState) {
  return iState == scsPlaying || iState == scsFading;
}
