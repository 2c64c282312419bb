/*
 * Each function adapts the argument order or result type that scripts use to what the C++ service
 * expects, then forwards the call without keeping state.
 */
#include "modules/Scripting/InstanceScriptGlue.h"

#include "Actions/IPlayoutInstance.h"
#include "Classes/Lists/IInterfaceList.h"
#include "Playlist/AudioEngineServices.h"
#include "Playlist/IFilePlaylistItem.h"

void ScriptAutoCueEnginePerformAutoCue(IAutoCueEngine& iSelf, const Ref<IFilePlaylistItem>& iItem) {
  iSelf.PerformAutoCueSelective(Ref<IPlaylistItem>(iItem), TCuePositionTypes::AllValues());
}

TMessageHandle ScriptMessageDispatcherCreateQueue(IMessageDispatcher& iSelf, const TMessageProc& iProc,
                                                  bool iCatchAll) {
  return iSelf.CreateQueue(iCatchAll, iProc);
}

Ref<IInterfaceList> ScriptPlayoutInstanceGetActivePlayers(IPlayoutInstance& iSelf) {
  const Ref<IInterfaceList> result = CreateInterfaceList();
  // The players keep the order in which the playout returns them; with none active the script gets
  // an empty list.
  for (const Ref<IInterface>& player : iSelf.GetActivePlayers()) result->Add(player);
  return result;
}
