#pragma once

#include "Classes/Base/Ref.h"

class ISASRemote;
class IStrings;

// The SAS remote's lists of sources as scripts see them: a string list of their own (a copy).
Ref<IStrings> ScriptSASGetOtherSources(ISASRemote& iSelf);
void ScriptSASSetOtherSources(ISASRemote& iSelf, const Ref<IStrings>& iValue);
Ref<IStrings> ScriptSASGetAllSources(ISASRemote& iSelf);
