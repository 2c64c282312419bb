#pragma once

#include "Playlist/ICartwallPageControlList.h"
#include "Classes/Lists/TSerializableList.h"

// The pages of the cartwall engine (see ICartwallPageControlList), the element "CartwallPages". It
// owns its pages and runs on the engine's lock.
class TCartwallPageControlList : public TSerializableList, public virtual ICartwallPageControlList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TCartwallPageControlList(const Ref<IInstanceData>& iInstance, const Ref<IMutex>& iMutex);

  Ref<ICartwallPageControl> GetItem(int iIndex) override;

protected:
  // A page whose cart plays stays: deleting it would cut the cart off.
  void CanDelete(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex, bool iClearing,
                 bool& ioAllowed) override;
  // A page that leaves the list lets go of the engine, which it may outlive.
  void ItemRemoved(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex, bool iClearing) override;
};
