#pragma once

#include "Classes/Base/IInterface.h"

// The voice-tracking cartwall module; when it is loaded the cartwall adds its "_VT" devices.
class IVTCartwallModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{C45CD3AE-3038-4FCA-94AA-E27A7D6FE016}"_guid;
};
