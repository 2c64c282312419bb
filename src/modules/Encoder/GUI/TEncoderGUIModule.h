#pragma once

#include "modules/Encoder/TEncoderModule.h"

// The encoder module as the program runs it: the encoder (whose tests use it alone, free of
// QtWidgets), its configuration page, the dialogs of its connections and of the switch action,
// and the status window with its dialog.
class TEncoderGUIModule final : public TEncoderModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TEncoderModule::TEncoderModule;
};
