#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <vector>

// A list that makes what its items need in it only once the list is used (the hits of a search,
// added by the thousand in one update): any other call of the list makes it first. PeekItems reads
// the items and the metadata made so far as they are, without making the rest, for a reader that
// only shows them (a view).
class IDeferringList : public virtual IInterface {
public:
  static constexpr TGUID IID = "{471B915E-FA68-4FBA-A572-4EDE353998F6}"_guid;

  // Under the list's lock; metadata not made yet are none.
  virtual void PeekItems(std::vector<Ref<IInterface>>& oItems, std::vector<Ref<IInterface>>& oMetadata) = 0;
};
