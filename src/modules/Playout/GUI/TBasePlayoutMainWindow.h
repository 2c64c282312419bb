#pragma once

#include "Classes/Instance/TBaseMainWindow.h"

#include <memory>

class IPlayoutInstance;
class TMainForm;

// The start of the playout front ends: one process per root folder (a second start raises the
// first one's window and ends), the application's title and icon, the playout's initialisation,
// then the main form until it closes.
class TBasePlayoutMainWindow : public TBaseMainWindow {
public:
  int Run(const Ref<IStrings>& iParameters) override;

protected:
  using TBaseMainWindow::TBaseMainWindow;

  Ref<IInstanceData> CreateInstance() override;
  virtual std::unique_ptr<TMainForm> DoCreateForm(const Ref<IPlayoutInstance>& iInstance) = 0;
};

// The application's icon: the file "gui"/"Instance"/"Icon" names, else the program's own. A file
// that cannot be read is logged as an error (the start-up errors show it) and the program's icon
// stays: a picture is no reason to keep the station off the air.
void SetPlayoutApplicationIcon(const Ref<IInstanceData>& iInstance);
