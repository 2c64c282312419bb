#pragma once

#include "modules/StreamMonitor/TStreamMonitorModule.h"

// The stream monitor as the program runs it: the monitor (whose tests use it alone, free of
// QtWidgets), its configuration page, the stream dialog and the status window.
class TStreamMonitorGUIModule final : public TStreamMonitorModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TStreamMonitorModule::TStreamMonitorModule;
};
