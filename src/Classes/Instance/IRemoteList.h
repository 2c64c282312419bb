#pragma once

#include "Classes/Config/IConfigObjectList.h"

class IConfigObject;

// The item GUID of remotes: the remote control classes register under it.
inline constexpr TGUID kRemoteItemGUID = "{DB9EEC57-0991-49FF-9D7B-2B2E49379E60}"_guid;

// The configured remotes, stored as the sections "Remote0", "Remote1", ... of category "remote".
class IRemoteList : public virtual IConfigObjectList {
public:
  static constexpr TGUID IID = "{091DD940-4363-4910-BDD4-E259A3E8F1EA}"_guid;

  // Under the read lock.
  virtual Ref<IConfigObject> GetItem(int iIndex) = 0;
};
