#pragma once

#include "Classes/Instance/TModule.h"

class TAircheckRecorder;

// The aircheck recorder module (class ID "AircheckRecorder"): declares the recorder's eight record
// inputs "Aircheck_Input1" .. "Aircheck_Input8" and offers its four actions. Until the recorder's
// tool window exists, a playout instance with audio owns one recorder, configured from the first
// tool window of the recorder's type among the configured screen objects, so that the recorder's
// commands work headless.
class TAircheckRecorderModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
  ~TAircheckRecorderModule() override;

  void Initialize() override;
  void Finalize() override;
  // The instance's recorder; none outside a playout instance with audio.
  Ref<TAircheckRecorder> Recorder();

private:
  Ref<TAircheckRecorder> fRecorder;
};
