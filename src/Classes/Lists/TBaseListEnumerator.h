#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Lists/IBaseList.h"

// Holds the list's read lock for its whole life, so the list cannot change under a loop.
class TBaseListEnumerator : public TInterfacedObject, public IBaseListEnumerator {
public:
  explicit TBaseListEnumerator(const Ref<IBaseList>& iList);
  ~TBaseListEnumerator() override;

  Ref<IInterface> GetCurrent() override { return fList->GetListItem(fIndex); }
  bool MoveNext() override { return ++fIndex < fList->GetCount(); }

private:
  Ref<IBaseList> fList;
  int fIndex = -1;
};
