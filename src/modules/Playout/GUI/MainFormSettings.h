#pragma once

#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QString>

class IConfiguration;

// What the main form reads of category "gui" and "passwords" when it is created.
struct TMainFormSettings {
  TMainFormOptions Options;
  QString FullCaption;
  QString ClockFormat;
  TLogCategories LogCategories;
  QString ShutdownPassword;
  // Asked before the control panel opens; empty: never locked.
  QString ConfigPassword;
};
TMainFormSettings ReadMainFormSettings(IConfiguration& iConfig);
// How the cartwall window is shown ("gui", "Cartwall", one on/off key per option).
TCartwallWindowOptions ReadCartwallWindowOptions(IConfiguration& iConfig);

// The monitor "Monitor" picks among iMonitorCount: values past the last mean the last, values
// below 1 mean none (0: the saved position is restored).
int EffectiveMonitor(int iConfigured, int iMonitorCount);
