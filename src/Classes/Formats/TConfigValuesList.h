/*
 * Declares an index-addressed list that holds its value sets by counted reference.
 */
#pragma once

#include "Classes/Base/IMutex.h"
#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Formats/IConfigValues.h"

#include <vector>

// A list of value sets guarded by its own lock.
class TConfigValuesList : public TInterfacedObject, public virtual IConfigValuesList {
public:
  int GetCount() override;
  Ref<IConfigValues> GetItem(int iIndex) override;
  int Add(const Ref<IConfigValues>& iItem) override;
  void Delete(int iIndex) override;
  void Clear() override;

private:
  void CheckIndex(int iIndex) const;

  // The member initialiser creates the lock with the list, so it exists before the first method
  // call.
  Ref<IMutex> fMutex = CreateMutex();
  std::vector<Ref<IConfigValues>> fItems;
};
