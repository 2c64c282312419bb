#pragma once

#include "Classes/Instance/TBaseMainWindow.h"

#include <QStringList>

// The front end "dbserver": the server window on one of the instance's enabled local libraries,
// chosen by the operator (the only one that needs no login is taken at once); without one the
// front end ends. With the front-end argument "-headless" the server runs without a display
// instead (TDBServerHeadlessMainWindow). SIGTERM and SIGINT close the window without questions.
class TDBServerMainWindow : public TBaseMainWindow {
public:
  static const TMainWindowClass& WindowClassInfo();
  // Whether the arguments ask for the run without a display.
  static bool RunsHeadless(const QStringList& iParameters);

  explicit TDBServerMainWindow(const TMainWindowArguments& iArguments);
  ~TDBServerMainWindow() override;

  int Run(const Ref<IStrings>& iParameters) override;
};
