#pragma once

#include "modules/Axia/IAxiaRemote.h"
#include "modules/Axia/ILivewireActions.h"

#include "Classes/Remotes/TBaseRemoteAction.h"

// The base of the Livewire actions: the Axia remote they address.
class TBaseLivewireAction : public TBaseRemoteAction, public virtual ILivewireAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseRemoteAction::TBaseRemoteAction;

protected:
  // The RemoteID-th Axia remote; EListError "No such item" when there is none.
  Ref<IAxiaRemote> GetAxiaRemote() { return FindRemote<IAxiaRemote>(); }
};
