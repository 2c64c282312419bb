#pragma once

#include "modules/DHD/TDHDModule.h"

// The DHD module as the program runs it: the remotes and actions (whose tests use them alone, free
// of QtWidgets), the dialogs of the remotes and actions, and the helper window "DHD Console".
class TDHDGUIModule final : public TDHDModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TDHDModule::TDHDModule;
};
