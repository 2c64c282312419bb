#pragma once

#include "Playlist/ICartwallItemList.h"
#include "Classes/Lists/TSerializableList.h"

// The carts of a page, the element "CartwallItems" with one "CartwallItem" per cart, created by
// the class ID in "Class" among the classes registered under ICartwallItem. Announces its changes
// as "CARTWALLITEMS_CHANGE" and its carts' as "CARTWALLITEMS_ITEMCHANGE".
class TCartwallItemList : public TSerializableList, public virtual ICartwallItemList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TCartwallItemList(const Ref<IInstanceData>& iInstance, bool iOwnsObjects);

  Ref<ICartwallItem> GetItem(int iIndex) override;
  int IndexOfUniqueID(const QString& iID) override;
  Ref<ICartwallItem> FindByUniqueID(const QString& iID) override;
  Ref<ICartwallItem> FindByIndex(int iIndex) override;
  Ref<ICartwallItemList> GetOtherItems(const Ref<ICartwallItem>& iThisItem) override;
};

inline const QString kCartwallItemsChange = QStringLiteral("CARTWALLITEMS_CHANGE");
inline const QString kCartwallItemsItemChange = QStringLiteral("CARTWALLITEMS_ITEMCHANGE");
