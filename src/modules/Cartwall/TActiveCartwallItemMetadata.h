#pragma once

#include "modules/Cartwall/IActiveCartwallItemList.h"
#include "Classes/Lists/TSerializableListMetadata.h"

class ICartwallPageControl;
class TCartPlayerControl;

// The metadata of a cart on a page: for an audio cart, its player, created with the list's lock and
// heard by the page's queue. When the cart leaves the page the player is detached: its load gives
// up instead of being waited for, and it reaches the page no more.
class TActiveCartwallItemMetadata : public TSerializableListMetadata, public virtual IActiveCartwallItemMetadata {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TActiveCartwallItemMetadata(const Ref<IInstanceData>& iInstance, const Ref<ICartwallItem>& iItem,
                              ICartwallPageControl* iPageControl, TMessageQueue* iPageQueue,
                              const Ref<IMutex>& iMutex, TSerializableList* iOwner);
  ~TActiveCartwallItemMetadata() override;

  Ref<ICartPlayerControl> GetPlayerControl() override;
  // The player for its list to load; none for a cart that does not play.
  const Ref<TCartPlayerControl>& CartPlayer() const { return fPlayerControl; }
  void ReleaseOwner() override;

private:
  void DetachPlayer();

  Ref<TCartPlayerControl> fPlayerControl;
};
