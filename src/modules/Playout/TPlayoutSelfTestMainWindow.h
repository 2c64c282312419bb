#pragma once

#include "Classes/Instance/TSelfTestMainWindow.h"

// The self-test ("-mode selftest") on a playout instance, as the playout's main window hosts one
// but without windows: it initialises the playout, loads every playlist's default playlist, runs
// the command text like the plain self-test, and saves the default playlists when the text is done.
class TPlayoutSelfTestMainWindow : public TSelfTestMainWindow {
public:
  static const TMainWindowClass& WindowClassInfo();

  explicit TPlayoutSelfTestMainWindow(const TMainWindowArguments& iArguments);

  int Run(const Ref<IStrings>& iParameters) override;

protected:
  Ref<IInstanceData> CreateInstance() override;
};
