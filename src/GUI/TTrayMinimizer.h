#pragma once

#include <QObject>

class QAction;
class QIcon;
class QSystemTrayIcon;
class QWidget;

// Hides a front end's main window in the desktop's tray when it is minimised, where the desktop
// has a tray: the tray icon (tip: the window's title) with "Restore" and "Exit" (which closes the
// window, with its questions) in its menu; clicking the icon restores the window. A child of the
// window. Main thread.
class TTrayMinimizer : public QObject {
public:
  TTrayMinimizer(QWidget& ioWindow, const QIcon& iIcon);

  // Whether minimising goes to the tray: the desktop's answer unless set (tests).
  void SetTrayAvailable(bool iValue) { fTrayAvailable = iValue; }
  // Brings the window back out of the tray.
  void RestoreWindow();

  QSystemTrayIcon* const tiTray;
  QAction* acRestore;
  QAction* acExit;

protected:
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
  QWidget& fWindow;
  bool fTrayAvailable;
};
