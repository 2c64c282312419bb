#pragma once

#include "modules/Playout/GUI/TBasePlayoutMainWindow.h"

// The "designer" front end: the station's window in its designed layout, also without a layout
// yet (every object then takes its default place), with the layout designer open beside it.
class TDesignerMainWindow : public TBasePlayoutMainWindow {
public:
  static const TMainWindowClass& WindowClassInfo();

  explicit TDesignerMainWindow(const TMainWindowArguments& iArguments);

protected:
  std::unique_ptr<TMainForm> DoCreateForm(const Ref<IPlayoutInstance>& iInstance) override;
};
