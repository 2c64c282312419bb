#pragma once

#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"

// Which buttons of a player panel are drawn active and which are enabled, for the player's state,
// its PFL and its options (poLoopAudio, poIndependentPFL). Without poIndependentPFL a player in PFL
// offers only what PFL allows.
TPlayerButtons PlayerActiveButtons(TPlayerState iState, bool iPFL, TPlayerControlOptions iOptions);
TPlayerButtons PlayerEnabledButtons(TPlayerState iState, bool iPFL, TPlayerControlOptions iOptions);
