/*
 * Keeps the cartwall's pages as a stored list on the lock it is given and hands them out by their
 * page interface. It also guards the way out: a page is asked for its active carts before a
 * delete, and is cut loose from the engine when it is removed.
 */
#include "modules/Cartwall/TCartwallPageControlList.h"

#include "modules/Cartwall/TCartwallPageControl.h"
#include "Classes/Serialization/TPersistentField.h"

const TInstanceObjectClass& TCartwallPageControlList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCartwallPageControlList, TSerializableList>(
      QStringLiteral("TCartwallPageControlList"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("CartwallPages")),
       SerializableListGUIDsAttribute(ICartwallPageControlList::IID, ICartwallPageControl::IID)});
  return info;
}

TCartwallPageControlList::TCartwallPageControlList(const Ref<IInstanceData>& iInstance, const Ref<IMutex>& iMutex)
    : TSerializableList(iInstance, true) {
  SetSharedLock(iMutex);
  fChangeMessage = kCartwallPageListChange;
  fReceivedItemChangeMessage = kCartwallPageChange;
  fForwardedItemChangeMessage = kCartwallPageListPageChange;
}

Ref<ICartwallPageControl> TCartwallPageControlList::GetItem(int iIndex) {
  return Supports<ICartwallPageControl>(GetListItem(iIndex));
}

void TCartwallPageControlList::CanDelete(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex,
                                         bool iClearing, bool& ioAllowed) {
  TSerializableList::CanDelete(iItem, iMetadata, iIndex, iClearing, ioAllowed);
  // The base class decides first, so this check can refuse a delete but never grant one. An item
  // without the page interface keeps the base's answer.
  if (ioAllowed)
    if (const Ref<ICartwallPageControl> page = Supports<ICartwallPageControl>(iItem))
      ioAllowed = page->GetActiveItemCount() == 0;
}

void TCartwallPageControlList::ItemRemoved(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex,
                                           bool iClearing) {
  // Detaching belongs to the concrete class, hence the cast; an item of another class skips it and
  // still goes through the base's removal.
  if (auto* page = dynamic_cast<TCartwallPageControl*>(iItem.Get())) page->DetachCartwallControl();
  TSerializableList::ItemRemoved(iItem, iMetadata, iIndex, iClearing);
}
