#pragma once

#include "modules/FileRecorder/TFileRecorderModule.h"

// The file recorder as the program runs it: the tasks and actions (whose tests use them alone,
// free of QtWidgets), the dialogs of the actions and of a task's configuration, and the helper
// window "File Recorder".
class TFileRecorderGUIModule final : public TFileRecorderModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TFileRecorderModule::TFileRecorderModule;
};
