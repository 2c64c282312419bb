#pragma once

#include "Classes/Base/Ref.h"

class ICartwallControl;
class ICartwallItem;
class ICartwallPageControl;

// What the cart and trigger dialogs are told about where they work, passed as their configuration
// data: the engine, the page holding the cart, and the cart being edited.
struct TCartwallConfigData {
  Ref<ICartwallControl> CartwallControl;
  Ref<ICartwallPageControl> PageControl;
  Ref<ICartwallItem> Item;
};
using PCartwallConfigData = TCartwallConfigData*;
