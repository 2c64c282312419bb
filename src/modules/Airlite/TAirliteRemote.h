#pragma once

#include "modules/Airlite/TBaseAirliteRemote.h"

// "Airlite": the D&R AIRLITE console, eight buttons per row, USB modules 4 to 7, all 19 switches.
class TAirliteRemote : public TBaseAirliteRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TAirliteRemote(const Ref<IInstanceData>& iInstance);
  // The model's buttons, modules and switches.
  static TAirliteModelConfig Model();
};
