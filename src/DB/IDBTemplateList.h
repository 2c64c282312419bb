#pragma once

#include "DB/IDBTemplate.h"
#include "Classes/Lists/ISerializableList.h"

// Hour templates in order, the element "Templates" with one "DBTemplate" per template, for code
// and scripts that keep several templates in one document. Does not own its templates: each keeps
// its own lock.
class IDBTemplateList : public virtual ISerializableList {
public:
  static constexpr TGUID IID = "{9B1272FD-1727-4507-873D-6BE8723454C0}"_guid;

  // The list's index error outside the list.
  virtual Ref<IDBTemplate> GetItem(int iIndex) = 0;
};
