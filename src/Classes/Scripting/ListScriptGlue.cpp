/*
 * Finds the n-th item of a list that supports an interface whose GUID the script supplies, by
 * walking the list and asking the interface's script binding about each item.
 */
#include "Classes/Scripting/ListScriptGlue.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Lists/IBaseList.h"
#include "platform/script/ScriptMarshal.h"
#include "platform/script/TScriptExec.h"
#include "platform/script/TScriptInterfaceInfo.h"
#include "platform/script/TScriptNativeCall.h"
#include "platform/script/TScriptProgram.h"

void ScriptBaseListFindItemByGUID(IInterface* iSelf, TScriptNativeCall& iCall) {
  IBaseList* list = CachedDynamicCast<IBaseList>(iSelf);
  if (!list) ScriptInterfaceNotSupported();
  const TGUID guid = TScriptMarshal<TGUID>::FromScript(iCall.Arg(0), &iCall);
  int remaining = TScriptMarshal<int>::FromScript(iCall.Arg(1), &iCall);
  // A GUID the program does not know, or an interface without a binding, ends in "No such item",
  // as does a negative index.
  const TScriptInterfaceInfo* info = iCall.Exec().Program().InterfacesByGuid.value(guid.ToString(), nullptr);
  const TScriptInterfaceBinding* binding = info ? info->Binding : nullptr;
  Ref<IInterface> found;
  if (binding && remaining >= 0) {
    // The enumerator holds the list's read lock while it lives.
    const Ref<IBaseListEnumerator> items = list->GetEnumerator();
    while (!found && items->MoveNext()) {
      const Ref<IInterface> item = items->GetCurrent();
      // Only supporting items count down: with index 1 and items yes, no, yes, the first lowers
      // remaining to 0 and the third is found.
      if (item && binding->Supports(item.Get()) && remaining-- == 0) found = item;
    }
  }
  if (!found) throw EListError(Translate("No such item"));
  TScriptMarshal<Ref<IInterface>>::ToScript(iCall.Result(), found);
}
