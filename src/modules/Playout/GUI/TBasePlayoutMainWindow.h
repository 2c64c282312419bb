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

private:
  void SetApplicationIcon();
};
