#pragma once

#include "Classes/Instance/TBaseMainWindow.h"

// The front end "dbimporter": the importer window on one of the instance's enabled libraries,
// chosen by the operator (the only one that needs no login is taken at once); without one the
// front end ends. With the front-end argument "-headless" the importer runs without a display
// instead (TDBImporterHeadlessMainWindow). SIGTERM and SIGINT close the window without questions.
class TDBImporterMainWindow : public TBaseMainWindow {
public:
  static const TMainWindowClass& WindowClassInfo();

  explicit TDBImporterMainWindow(const TMainWindowArguments& iArguments);
  ~TDBImporterMainWindow() override;

  int Run(const Ref<IStrings>& iParameters) override;
};
