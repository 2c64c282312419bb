#pragma once

#include "Classes/Instance/TBaseMainWindow.h"

// The front end "vt": records one voice track between the first two items of the playlist file
// given as its only argument and writes the result to that name plus "-vt.trp". Exit code 1 when a
// voice track was saved, 0 when the recorder was cancelled, 2 when the voice file could not be
// written (nothing is written then).
class TVTMainWindow : public TBaseMainWindow {
public:
  static const TMainWindowClass& WindowClassInfo();

  explicit TVTMainWindow(const TMainWindowArguments& iArguments);
  ~TVTMainWindow() override;

  int Run(const Ref<IStrings>& iParameters) override;
};
