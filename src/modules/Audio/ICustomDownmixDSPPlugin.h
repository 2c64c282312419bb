#pragma once

#include "modules/Audio/DSPPluginTypes.h"
#include "Classes/Base/IInterface.h"

// The downmix whose routing the user sets.
class ICustomDownmixDSPPlugin : public virtual IInterface {
public:
  static constexpr TGUID IID = "{6C75C323-E3E7-4889-9896-D7810401FC0A}"_guid;

  virtual TDownmixMatrix GetMatrix() = 0;
  // Rebuilds every output's mask from its row and resends the routing, also when nothing differs.
  virtual void SetMatrix(const TDownmixMatrix& iValue) = 0;
};
