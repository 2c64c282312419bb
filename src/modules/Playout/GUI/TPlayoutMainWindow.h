#pragma once

#include "modules/Playout/GUI/TBasePlayoutMainWindow.h"

// The "playout" front end: the station's window. It takes the designed layout when the category
// "layout" exists and a module makes its window (IDesignedLayoutFactory), else it lays itself out
// automatically.
class TPlayoutMainWindow : public TBasePlayoutMainWindow {
public:
  static const TMainWindowClass& WindowClassInfo();

  explicit TPlayoutMainWindow(const TMainWindowArguments& iArguments);

protected:
  std::unique_ptr<TMainForm> DoCreateForm(const Ref<IPlayoutInstance>& iInstance) override;
};

// The station's window as the "playout" front end makes it: the designed layout when the category
// "layout" exists and a loaded module makes its window, else the automatic layout. Main thread.
std::unique_ptr<TMainForm> CreatePlayoutMainForm(const Ref<IPlayoutInstance>& iInstance);
