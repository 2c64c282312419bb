#pragma once

#include "modules/Airlite/TBaseAirliteRemote.h"

// "Webstation": the D&R WEBSTATION console, six buttons per row, USB modules 3 to 5, buttons 1 to 6 of each row and the three keys.
class TWebstationRemote : public TBaseAirliteRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TWebstationRemote(const Ref<IInstanceData>& iInstance);
  // The model's buttons, modules and switches.
  static TAirliteModelConfig Model();
};
