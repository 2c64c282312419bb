#pragma once

#include "modules/AircheckRecorder/TAircheckRecorderModule.h"

// The aircheck recorder module as the program runs it: the recorder's tool window with its dialog
// and the dialog of its actions. Where the front end shows windows, only the recorder windows
// record; the module keeps its own recorder for front ends without windows.
class TAircheckRecorderGUIModule final : public TAircheckRecorderModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TAircheckRecorderModule::TAircheckRecorderModule;

protected:
  bool OwnsHeadlessRecorder() override;
};
