// The tray icon: with "Minimize to tray" a minimised window leaves the task bar for the desktop's
// tray, and the icon brings it back.
#include "modules/Playout/GUI/TMainForm.h"

#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"

#include "Actions/IPlayoutInstance.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

void TMainForm::CreateTrayIcon() {
  if (!fOptions.Contains(mfoMinimizeToTray)) return;
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    fInstance->GetLogger()->SystemLog(
        lcWarning,
        Translate("Minimize to tray: this desktop has no system tray, the window minimizes as usual"), true);
    return;
  }
  fTrayIcon = new QSystemTrayIcon(QApplication::windowIcon(), this);
  fTrayIcon->setToolTip(QStringLiteral("Trevalon"));
  auto* menu = new QMenu(this);
  menu->addAction(Translate("Restore"), this, [this] { RestoreWindow(); });
  fTrayIcon->setContextMenu(menu);
  connect(fTrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason iReason) {
    if (iReason == QSystemTrayIcon::DoubleClick) RestoreWindow();
  });
}

void TMainForm::MinimizeToTray() {
  if (!fTrayIcon || !isMinimized()) return;
  fTrayIcon->show();
  // After the state change has run its course: a window hidden in the middle of it comes back
  // half restored on some window managers.
  QTimer::singleShot(0, this, [this] {
    if (isMinimized()) hide();
  });
}

void TMainForm::RestoreWindow() {
  if (fTrayIcon) fTrayIcon->hide();
  if (isMinimized() || !isVisible()) showNormal();
  raise();
  activateWindow();
}
