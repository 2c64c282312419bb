#pragma once

#include "modules/MatrixMixer/TMatrixMixerModule.h"

// The matrix mixer as the program runs it: the module (whose tests use it alone, free of
// QtWidgets) and its helper window "Matrix Mixer".
class TMatrixMixerGUIModule final : public TMatrixMixerModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TMatrixMixerModule::TMatrixMixerModule;
};
