/*
 * Ties a cart to its player for as long as the cart is on a page. The constructor makes a player
 * for audio carts alone, under the mutex it is given, and lets the page's queue listen to it.
 * Release by the owner and destruction both end in the same detach, which makes the player give up
 * its load and its links to the page.
 */
#include "modules/Cartwall/TActiveCartwallItemMetadata.h"

#include "modules/Cartwall/TCartPlayerControl.h"
#include "Classes/Objects/TMessageQueue.h"

const TInstanceObjectClass& TActiveCartwallItemMetadata::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TActiveCartwallItemMetadata, TSerializableListMetadata>(
      QStringLiteral("TActiveCartwallItemMetadata"), {});
  return info;
}

TActiveCartwallItemMetadata::TActiveCartwallItemMetadata(const Ref<IInstanceData>& iInstance,
                                                         const Ref<ICartwallItem>& iItem,
                                                         ICartwallPageControl* iPageControl, TMessageQueue* iPageQueue,
                                                         const Ref<IMutex>& iMutex, TSerializableList* iOwner)
    : TSerializableListMetadata(iInstance, iOwner) {
  ApplyFieldDefaults(ClassInfo());
  SetSharedLock(iMutex);
  if (const Ref<IAudioCartwallItem> cart = Supports<IAudioCartwallItem>(iItem)) {
    fPlayerControl = MakeRef<TCartPlayerControl>(iInstance, cart, iMutex, iPageControl);
    // Without a queue the player is still made, but its messages do not reach the page this way.
    if (iPageQueue) iPageQueue->BeginObserve(fPlayerControl.Get());
  }
}

TActiveCartwallItemMetadata::~TActiveCartwallItemMetadata() {
  MarkDeleting();
  DetachPlayer();
}

Ref<ICartPlayerControl> TActiveCartwallItemMetadata::GetPlayerControl() {
  return ReadLocked(fPlayerControl);
}

void TActiveCartwallItemMetadata::ReleaseOwner() {
  TSerializableListMetadata::ReleaseOwner();
  DetachPlayer();
}

void TActiveCartwallItemMetadata::DetachPlayer() {
  // Here and not only in the list's removal hook: a cart leaves with its metadata however it goes
  // (deleted, cleared, the page freed).
  if (fPlayerControl) fPlayerControl->CancelLoad();
}
