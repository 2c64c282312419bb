#pragma once

#include "modules/Playout/GUI/TBasePlayoutMainWindow.h"

// The "designer" front end: the station's window with the layout designer open. The designed
// layout and its designer are not part of this version yet: the front end says so and ends.
class TDesignerMainWindow : public TBasePlayoutMainWindow {
public:
  static const TMainWindowClass& WindowClassInfo();

  explicit TDesignerMainWindow(const TMainWindowArguments& iArguments);

  int Run(const Ref<IStrings>& iParameters) override;

protected:
  std::unique_ptr<TMainForm> DoCreateForm(const Ref<IPlayoutInstance>& iInstance) override;
};
