#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonTypes.h"

class IInstanceData;

// Runs the standard action list of that kind (its file in the configuration folder) without
// waiting, with iPlaylist as default playlist; a list the user has not stored does nothing. A file
// that cannot be read is logged (LoadStandardActionList).
void RunStandardActionList(const Ref<IInstanceData>& iInstance, TStandardActionList iKind, int iPlaylist);
