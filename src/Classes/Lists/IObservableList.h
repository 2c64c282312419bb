#pragma once

#include "Classes/Lists/IBaseList.h"

// A list of observable items that forwards their changes as list messages naming the item, and
// finds items by their object IDs. Every operation takes the read lock.
class IObservableList : public virtual IBaseList {
public:
  static constexpr TGUID IID = "{E9CE75BB-0A06-4CF6-B03F-CF9D7FFA642B}"_guid;

  // Position of the first item with that object ID, -1 when none.
  virtual int IndexOfID(std::int64_t iID) = 0;
  virtual Ref<IObservable> FindByID(std::int64_t iID) = 0;
  // The item whose metadata object has that ID.
  virtual Ref<IObservable> FindByMetadataID(std::int64_t iID) = 0;
};
