#pragma once

#include "modules/Encoder/TEncoderModule.h"

// The encoder module as the program runs it: the encoder (whose tests use it alone, free of
// QtWidgets), its configuration page and the dialogs of its connections.
class TEncoderGUIModule final : public TEncoderModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TEncoderModule::TEncoderModule;
};
