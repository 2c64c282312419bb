#pragma once

#include "Classes/Instance/TModule.h"

class TAircheckRecorder;

// The aircheck recorder module (class ID "AircheckRecorder"): declares the recorder's eight record
// inputs "Aircheck_Input1" .. "Aircheck_Input8" and offers its four actions. A playout instance
// with audio whose front end shows no windows (the self test) owns one recorder, configured from
// the first tool window of the recorder's type among the configured screen objects, so that the
// recorder's commands work headless; where windows are shown, each recorder window owns its own.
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

protected:
  // Whether the instance's front end leaves the recorder to nobody but this module.
  virtual bool OwnsHeadlessRecorder() { return true; }

private:
  Ref<TAircheckRecorder> fRecorder;
};
