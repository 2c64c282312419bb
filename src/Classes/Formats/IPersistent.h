#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

class IPersistentStorage;

// An object that can be saved as and loaded from a JSON value tree.
class IPersistent : public virtual IInterface {
public:
  static constexpr TGUID IID = "{DD106CBF-029C-40A5-A2AE-F512A31C1878}"_guid;

  virtual void Load(const Ref<IPersistentStorage>& iSource) = 0;
  virtual Ref<IPersistentStorage> Save() = 0;
};
