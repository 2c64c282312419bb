#pragma once

#include "Playlist/IAction.h"

// An action that acts on one of the configured remotes of its family: RemoteID is its position
// among the instance's remotes that support the family's remote interface, counted from 0.
class IRemoteAction : public virtual IAction {
public:
  static constexpr TGUID IID = "{3697FF73-14C8-459F-9F98-755B91828E84}"_guid;

  virtual int GetRemoteID() = 0;
  virtual void SetRemoteID(int iValue) = 0;
};
