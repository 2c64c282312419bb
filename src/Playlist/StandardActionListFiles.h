#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonTypes.h"

class IActionList;
class IInstanceData;

// The standard action lists a station keeps in its configuration folder ("StartupActions.tra",
// "OnAirActions.tra" ...; StandardActionListFilename).

// A new action list with the kind's stored actions; empty when the station stored none. A file that
// does not load is logged as a warning ("Error loading %s: %s") and whatever loaded is returned:
// a broken list never stops the start, the shutdown or an on-air change.
Ref<IActionList> LoadStandardActionList(const Ref<IInstanceData>& iInstance, TStandardActionList iKind);
// Stores the list as the kind's file (written atomically); failures raise.
void SaveStandardActionList(const Ref<IInstanceData>& iInstance, TStandardActionList iKind,
                            const Ref<IActionList>& iList);
