#pragma once

#include "Classes/Instance/TBaseMainWindow.h"

// The front end "nexusimporter": creates songs on a scheduling server for the audio files of its
// audio folder that it does not know yet (RunNexusImport), then ends. An error ends the run with
// its message, which the system log keeps too, and the exit code 1.
class TNexusImporterMainWindow : public TBaseMainWindow {
public:
  static const TMainWindowClass& WindowClassInfo();

  explicit TNexusImporterMainWindow(const TMainWindowArguments& iArguments);
  ~TNexusImporterMainWindow() override;

  int Run(const Ref<IStrings>& iParameters) override;
};
