#pragma once

#include "Playlist/ICartwallItem.h"
#include "Classes/Lists/ISerializableList.h"

// The carts of a page. The look-ups run under the list's lock and compare IDs exactly.
class ICartwallItemList : public virtual ISerializableList {
public:
  static constexpr TGUID IID = "{F3B49EA0-E55A-4FEC-8312-39F729C5E116}"_guid;

  virtual Ref<ICartwallItem> GetItem(int iIndex) = 0;
  // -1 when no cart has the ID.
  virtual int IndexOfUniqueID(const QString& iID) = 0;
  virtual Ref<ICartwallItem> FindByUniqueID(const QString& iID) = 0;
  // The first cart with that number on the page.
  virtual Ref<ICartwallItem> FindByIndex(int iIndex) = 0;
  // A new list, not owning its carts, of every cart but iThisItem.
  virtual Ref<ICartwallItemList> GetOtherItems(const Ref<ICartwallItem>& iThisItem) = 0;
};
