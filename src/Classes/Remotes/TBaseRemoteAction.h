#pragma once

#include "Playlist/IRemoteAction.h"
#include "Actions/TBaseAction.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Remotes/FindRemote.h"

#include <cstdint>

// The base of the actions that address a remote: the stored "RemoteID" (not written at 0) and the
// positional lookup every family's getter uses.
class TBaseRemoteAction : public TBaseAction, public virtual IRemoteAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TBaseRemoteAction(const Ref<IInstanceData>& iInstance);

  int GetRemoteID() override { return ReadLocked(fRemoteID); }
  void SetRemoteID(int iValue) override { SetFieldDefault(fRemoteID, std::int32_t(iValue)); }

protected:
  // The RemoteID-th remote (from 0) among the instance's remotes that support I; remotes of other
  // kinds do not count. Raises EListError "No such item" when there is none.
  template <class I>
  Ref<I> FindRemote() {
    return ::FindRemote<I>(Instance(), GetRemoteID());
  }

private:
  std::int32_t fRemoteID = 0;
};
