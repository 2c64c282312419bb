#pragma once

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Lists/IBaseList.h"

// The iIndex-th remote (from 0) among the instance's remotes that support I; remotes of other kinds
// do not count. Raises EListError "No such item" when there is none.
template <class I>
Ref<I> FindRemote(const Ref<IInstanceData>& iInstance, int iIndex) {
  const Ref<IRemoteController> remotes = iInstance->GetRemoteController();
  if (!remotes) RaiseNoSuchListItem();
  return FindItemByInterface<I>(*remotes, iIndex);
}

// The same for the scripts' lookup functions (K8055Remote, TCPClientRemote...), whose error reads
// "Unable to locate remote: %s".
template <class I>
Ref<I> FindRemoteForScript(const Ref<IInstanceData>& iInstance, int iIndex) {
  try {
    return FindRemote<I>(iInstance, iIndex);
  } catch (const Exception& e) {
    throw Exception(FormatText(Translate("Unable to locate remote: %s"), {e.Message()}));
  }
}
