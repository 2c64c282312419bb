#pragma once

#include "Classes/Base/IInterface.h"

// The cartwall module as its configuration page reaches it.
class ICartwallModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{EBD60199-C060-43D0-8C94-2AB842B47C70}"_guid;

  // Rebuilds the cartwall's logical audio devices for that many grid positions: "Cartwall_OnAir",
  // "Cartwall_PFL", "Cartwall_<n>_OnAir" and "_PFL" for n = 1 … iPlayerCount, "Cartwall_0_OnAir"
  // and "_PFL", and with the voice-tracking cartwall the "_VT" nodes. Other nodes stay.
  virtual void RecreateDeviceConfig(int iPlayerCount) = 0;
};
