/*
 * Keeps the carts of a page and finds them by position in the list, by unique ID or by cart
 * number. The base class stores plain interfaces, so each access asks the entry for ICartwallItem.
 * Searches run through the entries under a read guard and end at the first match.
 */
#include "modules/Cartwall/TCartwallItemList.h"

#include "modules/Cartwall/TBaseCartwallItem.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Serialization/TPersistentField.h"

const TInstanceObjectClass& TCartwallItemList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCartwallItemList, TSerializableList>(
      QStringLiteral("TCartwallItemList"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("CartwallItems")),
       SerializableListGUIDsAttribute(ICartwallItemList::IID, ICartwallItem::IID)});
  return info;
}

TCartwallItemList::TCartwallItemList(const Ref<IInstanceData>& iInstance, bool iOwnsObjects)
    : TSerializableList(iInstance, iOwnsObjects) {
  fChangeMessage = kCartwallItemsChange;
  fReceivedItemChangeMessage = kCartwallItemChange;
  fForwardedItemChangeMessage = kCartwallItemsItemChange;
}

Ref<ICartwallItem> TCartwallItemList::GetItem(int iIndex) {
  return Supports<ICartwallItem>(GetListItem(iIndex));
}

int TCartwallItemList::IndexOfUniqueID(const QString& iID) {
  TReadGuard guard(*this);
  for (int i = 0; i < int(fItems.size()); ++i)
    if (Supports<ICartwallItem>(fItems[std::size_t(i)])->GetID() == iID) return i;
  return -1;
}

Ref<ICartwallItem> TCartwallItemList::FindByUniqueID(const QString& iID) {
  TReadGuard guard(*this);
  // The guard spans both calls, so the index still means the same cart when GetItem uses it.
  const int index = IndexOfUniqueID(iID);
  return index < 0 ? nullptr : GetItem(index);
}

// Several carts can carry the number 0, which the page gives to carts without a number; the first
// in list order is returned then.
Ref<ICartwallItem> TCartwallItemList::FindByIndex(int iIndex) {
  TReadGuard guard(*this);
  for (const Ref<IInterface>& entry : fItems)
    if (const Ref<ICartwallItem> item = Supports<ICartwallItem>(entry); item->GetIndex() == iIndex) return item;
  return nullptr;
}

Ref<ICartwallItemList> TCartwallItemList::GetOtherItems(const Ref<ICartwallItem>& iThisItem) {
  // Made with iOwnsObjects false: the carts still belong to this list.
  const Ref<TCartwallItemList> result = MakeRef<TCartwallItemList>(Instance(), false);
  TReadGuard guard(*this);
  for (const Ref<IInterface>& entry : fItems) {
    const Ref<ICartwallItem> item = Supports<ICartwallItem>(entry);
    if (item != iThisItem) result->Add(item);
  }
  return result;
}
