#include "modules/Cartwall/TActiveCartwallItemList.h"

#include "modules/Cartwall/TActiveCartwallItemMetadata.h"
#include "modules/Cartwall/TCartwallPageControl.h"
#include "Classes/Base/GUIDText.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Serialization/TPersistentField.h"

const TInstanceObjectClass& TActiveCartwallItemList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TActiveCartwallItemList, TCartwallItemList>(
      QStringLiteral("TActiveCartwallItemList"),
      {SerializableListGUIDsAttribute(IActiveCartwallItemList::IID, ICartwallItem::IID)});
  return info;
}

TActiveCartwallItemList::TActiveCartwallItemList(const Ref<IInstanceData>& iInstance,
                                                 TCartwallPageControl* iPageControl)
    : TCartwallItemList(iInstance, true), fPageControl(iPageControl) {}

Ref<IActiveCartwallItemMetadata> TActiveCartwallItemList::GetMetadata(int iIndex) {
  return Supports<IActiveCartwallItemMetadata>(GetListItemMetadata(iIndex));
}

Ref<IInterface> TActiveCartwallItemList::CreateMetadata(const Ref<IInterface>& iItem) {
  return MakeRef<TActiveCartwallItemMetadata>(Instance(), Supports<ICartwallItem>(iItem), fPageControl,
                                              fPageControl->MessageQueue(), Mutex(), this);
}

void TActiveCartwallItemList::ItemAdded(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata,
                                        int iIndex) {
  TCartwallItemList::ItemAdded(iItem, iMetadata, iIndex);
  const Ref<ICartwallItem> item = Supports<ICartwallItem>(iItem);
  // The IDs are gathered once per update of the list, not looked for cart by cart: a page file of
  // thousands of carts is read in one update.
  if (!fIDsInUpdate) {
    fIDsInUpdate.emplace();
    for (int i = 0; i < GetCount(); ++i)
      if (i != iIndex) fIDsInUpdate->insert(GetItem(i)->GetID());
  }
  const QString id = item->GetID();
  if (id.isEmpty() || fIDsInUpdate->contains(id)) item->SetID(CreateGUIDString());
  fIDsInUpdate->insert(item->GetID());
  if (const auto* metadata = dynamic_cast<const TActiveCartwallItemMetadata*>(iMetadata.Get()))
    if (metadata->CartPlayer()) fPageControl->QueueCartLoad(metadata->CartPlayer());
  // The page numbers the new cart at the end of its update (at once outside one), before the
  // lock is let go: the cart's player reads its number for its devices.
  fPageControl->Invalidate();
}

void TActiveCartwallItemList::ItemRemoved(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata,
                                          int iIndex, bool iClearing) {
  TCartwallItemList::ItemRemoved(iItem, iMetadata, iIndex, iClearing);
  fIDsInUpdate.reset();
  const Ref<IActiveCartwallItemMetadata> metadata = Supports<IActiveCartwallItemMetadata>(iMetadata);
  TMessageQueue* queue = fPageControl->MessageQueue();
  if (metadata && queue)
    if (const Ref<ICartPlayerControl> player = metadata->GetPlayerControl()) queue->EndObserve(player.Get());
  if (const auto* active = dynamic_cast<const TActiveCartwallItemMetadata*>(iMetadata.Get()))
    if (active->CartPlayer()) fPageControl->ForgetCartPlayer(active->CartPlayer());
}

void TActiveCartwallItemList::DoEndUpdate() {
  TCartwallItemList::DoEndUpdate();
  // Outside an update a cart may take another ID.
  fIDsInUpdate.reset();
  fPageControl->StartQueuedCartLoads(false);
}
