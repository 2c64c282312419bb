#pragma once

#include "Actions/ICartwallControlFactory.h"
#include "Playlist/ICartwallModule.h"
#include "Classes/Instance/TModule.h"

// The cartwall module: registers the kind of cart, the page and the trigger class in the factory,
// so that page files and the trigger editor find them by class ID; declares the cartwall's logical
// audio devices for the configured grid; lists the cartwall's commands; and makes the engine of
// the playout instance; registers the cartwall's configuration pages.
class TCartwallModule : public TModule, public virtual ICartwallModule, public virtual ICartwallControlFactory {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;

  // Registers the classes, then the devices of "PlayerCountX" × "PlayerCountY" positions; a
  // product beyond the 32-bit range raises ERangeError.
  void Initialize() override;
  Ref<IStrings> GetCommandList() override;
  void RecreateDeviceConfig(int iPlayerCount) override;
  Ref<IUpdateObject> CreateCartwallControl() override;
};
