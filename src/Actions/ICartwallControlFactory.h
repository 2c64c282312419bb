#pragma once

#include "Classes/Base/IInstanceData.h"

class IUpdateObject;

// What makes the cartwall engine of a playout instance: the cartwall module, which lies above the
// playout and is found with GetModule.
class ICartwallControlFactory : public virtual IInterface {
public:
  static constexpr TGUID IID = "{5E0C7B3A-91D4-4F2E-A6B8-2C17F04D9E63}"_guid;

  // A new engine (ICartwallControl) for the instance; none when the configuration switches the
  // cartwall off ("Enabled" of section "Cartwall", on by default).
  virtual Ref<IUpdateObject> CreateCartwallControl() = 0;
};
