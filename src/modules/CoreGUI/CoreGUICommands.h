#pragma once

#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IStrings.h"

// The text commands that the GUI's windows carry out (the cue and mix editors, the playlist views,
// the player panels and the browser), as the command editors offer them: the editors' commands,
// those of every configured playlist and its players, then the browser's.
Ref<IStrings> CoreGUICommandList(const TPlayoutConfig& iConfig);
