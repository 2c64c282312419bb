#pragma once

// Adapters between the script forms of the playout's interfaces and their C++ methods, where the
// C++ name is overloaded.

class ISourceControl;

void ScriptSourceControlPlay(ISourceControl& iSelf);
