#pragma once

#include "Classes/Instance/TBaseMainWindow.h"

// The "tag" front end, the file tagger: starts its instance's remotes when the tagger may use them
// ("Enable remote controls in file tagger and database applications"), connects the databases and
// then runs the tagger's window (TTagFilesForm) until it closes.
class TTagMainWindow : public TBaseMainWindow {
public:
  static const TMainWindowClass& WindowClassInfo();

  explicit TTagMainWindow(const TMainWindowArguments& iArguments);

  int Run(const Ref<IStrings>& iParameters) override;
};
