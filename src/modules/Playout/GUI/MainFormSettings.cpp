/*
 * Gathers the display settings of the main and cartwall windows from the configuration and turns a
 * configured monitor number into one that exists. Both readers start from nothing and return a
 * fresh value without keeping a copy, so a later change of the configuration shows only after
 * another call.
 */
#include "modules/Playout/GUI/MainFormSettings.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"

#include <algorithm>

TMainFormSettings ReadMainFormSettings(IConfiguration& iConfig) {
  const QString gui = QStringLiteral("gui");
  TMainFormSettings settings;
  settings.Options = TMainFormOptions::FromConfigValues(
      *iConfig.ReadSectionValues(gui, QStringLiteral("MainWindow")),
      TMainFormOptions{mfoRememberPosition, mfoStatusBar, mfoCloseConfirmation},
      TMainFormOptions::AllValues());
  settings.FullCaption =
      iConfig.ReadString(gui, QStringLiteral("MainWindow"), QStringLiteral("FullCaption"), {});
  settings.ClockFormat = iConfig.ReadStringSafe(gui, QStringLiteral("General"), QStringLiteral("ClockFormat"),
                                                QStringLiteral("tt"));
  settings.LogCategories = TLogCategories::FromConfigValues(
      *iConfig.ReadSectionValues(gui, QStringLiteral("LogStatusbar")),
      TLogCategories{lcInfo, lcError, lcWarning}, TLogCategories::AllValues());
  settings.ShutdownPassword = iConfig.ReadPassword(QStringLiteral("passwords"), QStringLiteral("Passwords"),
                                                   QStringLiteral("Shutdown"), {});
  settings.ConfigPassword = iConfig.ReadPassword(QStringLiteral("passwords"), QStringLiteral("Passwords"),
                                                 QStringLiteral("Config"), {});
  return settings;
}

TCartwallWindowOptions ReadCartwallWindowOptions(IConfiguration& iConfig) {
  return TCartwallWindowOptions::FromConfigValues(
      *iConfig.ReadSectionValues(QStringLiteral("gui"), QStringLiteral("Cartwall")),
      TCartwallWindowOptions{cwwoOpenAtStartup, cwwoRememberPosition, cwwoAlwaysShowButton},
      TCartwallWindowOptions::AllValues());
}

// The upper bound is applied before the test for "none", so a count of 0 gives 0 whatever is
// configured. With two monitors 5 becomes 2 and 1 stays 1, while 0 and -1 both become 0.
int EffectiveMonitor(int iConfigured, int iMonitorCount) {
  const int monitor = std::min(iConfigured, iMonitorCount);
  return monitor < 1 ? 0 : monitor;
}
