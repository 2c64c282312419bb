#pragma once

#include "Classes/Instance/TBaseMainWindow.h"

// The "config" front end: runs the configuration utility (TConfigForm) as the application's main
// window until it closes.
class TConfigMainWindow : public TBaseMainWindow {
public:
  static const TMainWindowClass& WindowClassInfo();

  explicit TConfigMainWindow(const TMainWindowArguments& iArguments);
  ~TConfigMainWindow() override;

  int Run(const Ref<IStrings>& iParameters) override;
};
