#pragma once

#include "Classes/Config/IConfigObjectList.h"
#include "Classes/Instance/IRemote.h"

// The item GUID of remotes: the remote control classes register under it.
inline constexpr TGUID kRemoteItemGUID = IRemote::IID;

// The configured remotes, stored as the sections "Remote0", "Remote1", ... of category "remote".
class IRemoteList : public virtual IConfigObjectList {
public:
  static constexpr TGUID IID = "{091DD940-4363-4910-BDD4-E259A3E8F1EA}"_guid;

  // Under the read lock.
  virtual Ref<IConfigObject> GetItem(int iIndex) = 0;
};
