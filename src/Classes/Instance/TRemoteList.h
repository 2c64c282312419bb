#pragma once

#include "Classes/Config/TConfigObjectList.h"
#include "Classes/Instance/IRemoteList.h"

// The list of configured remotes (XML element "Remotes", sections "Remote%d"). Its copies for
// editing are passive lists of this class.
class TRemoteList : public TConfigObjectList, public virtual IRemoteList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TRemoteList(const Ref<IInstanceData>& iInstance) : TConfigObjectList(iInstance) {}

  Ref<IConfigObject> GetItem(int iIndex) override { return TConfigObjectList::GetItem(iIndex); }
};
