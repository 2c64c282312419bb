#pragma once

#include "modules/Playout/GUI/TBasePlayoutMainWindow.h"

// The "playout" front end: the station's window. It lays itself out automatically (the designed
// layout comes with the layout module's window).
class TPlayoutMainWindow : public TBasePlayoutMainWindow {
public:
  static const TMainWindowClass& WindowClassInfo();

  explicit TPlayoutMainWindow(const TMainWindowArguments& iArguments);

protected:
  std::unique_ptr<TMainForm> DoCreateForm(const Ref<IPlayoutInstance>& iInstance) override;
};
