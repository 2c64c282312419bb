/*
 * Watches the window's state changes through an event filter, swaps the minimised window for a
 * tray icon and brings it back on a click or from the menu. The window owns this object and the
 * menu.
 */
#include "GUI/TTrayMinimizer.h"

#include "Classes/Base/Translate.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

TTrayMinimizer::TTrayMinimizer(QWidget& ioWindow, const QIcon& iIcon)
    : QObject(&ioWindow),
      tiTray(new QSystemTrayIcon(iIcon, this)),
      fWindow(ioWindow),
      fTrayAvailable(QSystemTrayIcon::isSystemTrayAvailable()) {
  tiTray->setToolTip(ioWindow.windowTitle());
  auto* menu = new QMenu(&ioWindow);
  acRestore = menu->addAction(Translate("Restore"), this, [this] { RestoreWindow(); });
  acExit = menu->addAction(Translate("Exit"), &ioWindow, [&ioWindow] { ioWindow.close(); });
  tiTray->setContextMenu(menu);
  connect(tiTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason iReason) {
    if (iReason == QSystemTrayIcon::Trigger || iReason == QSystemTrayIcon::DoubleClick) RestoreWindow();
  });
  ioWindow.installEventFilter(this);
}

void TTrayMinimizer::RestoreWindow() {
  tiTray->hide();
  // A window that is visible and not minimised is left as it is, so a maximised one keeps its
  // size.
  if (fWindow.isMinimized() || !fWindow.isVisible()) fWindow.showNormal();
  fWindow.raise();
  fWindow.activateWindow();
}

bool TTrayMinimizer::eventFilter(QObject* iWatched, QEvent* iEvent) {
  if (iWatched == &fWindow && iEvent->type() == QEvent::WindowStateChange && fWindow.isMinimized() &&
      fTrayAvailable) {
    tiTray->show();
    // After the state change has run its course: a window hidden in the middle of it comes back
    // half restored on some window managers.
    QTimer::singleShot(0, this, [this] {
      // Checked again, because the window may have been restored before the timer fired.
      if (fWindow.isMinimized()) fWindow.hide();
    });
  }
  // The event is only observed; the window still handles it itself.
  return false;
}
