#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TGUID.h"

class ISerializableList;

// A view whose selection can be dragged into views of compatible lists.
class ISerializableListDragSource : public virtual IInterface {
public:
  static constexpr TGUID IID = "{28A1028A-A7CE-4E9A-8E4C-0879B38E5952}"_guid;

  // Whether a list is shown that supports the interface GUID.
  virtual bool HasDragData(const TGUID& iGUID) = 0;
  // The selection; raises "Invalid drag data requested" unless HasDragData.
  virtual Ref<ISerializableList> GetDragData(const TGUID& iGUID) = 0;
  // Levels from the first selected row up to the row whose list is iParentList (0: the row belongs
  // to it); -1 without a selection or when the root is reached.
  virtual int GetDragDataLevel(const Ref<ISerializableList>& iParentList) = 0;
};
