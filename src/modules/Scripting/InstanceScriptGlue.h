#pragma once

// Adapters between the script forms of the instance's services and their C++ methods: the auto cue
// of every kind of position, a message queue whose handler is a script procedure, and the playout's
// active players as an interface list.

#include "Classes/Base/Ref.h"
#include "Classes/Objects/IMessageDispatcher.h"

class IAutoCueEngine;
class IFilePlaylistItem;
class IInterfaceList;
class IPlayoutInstance;

void ScriptAutoCueEnginePerformAutoCue(IAutoCueEngine& iSelf, const Ref<IFilePlaylistItem>& iItem);
TMessageHandle ScriptMessageDispatcherCreateQueue(IMessageDispatcher& iSelf, const TMessageProc& iProc,
                                                  bool iCatchAll);
Ref<IInterfaceList> ScriptPlayoutInstanceGetActivePlayers(IPlayoutInstance& iSelf);
