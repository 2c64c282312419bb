#pragma once

#include "GUI/TBaseInstanceForm.h"

class QAction;
class QIcon;
class QSystemTrayIcon;
class TTrayMinimizer;

// The main window of a front end that runs unattended (database server, automatic importer):
// minimising hides it in the desktop's tray where there is one (TTrayMinimizer); closing asks the
// front end's question, then the shutdown password (category "passwords"); Escape closes as the
// close button does. SIGTERM ends the application's event loop without asking. Main thread only.
class TTrayMainForm : public TBaseInstanceForm {
public:
  // Whether minimising goes to the tray: the desktop's answer unless set (tests).
  void SetTrayAvailable(bool iValue);
  // Brings the window back out of the tray.
  void RestoreWindow();

  QSystemTrayIcon* tiTray = nullptr;
  QAction* acRestore = nullptr;
  QAction* acExit = nullptr;

protected:
  TTrayMainForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                QString iCloseQuestion);

  // Makes the tray icon, whose tip is the window's title: once the title is set.
  void CreateTray(const QIcon& iIcon);
  void closeEvent(QCloseEvent* iEvent) override;
  void reject() override;

private:
  bool CanClose();

  const QString fCloseQuestion;
  TTrayMinimizer* fTray = nullptr;
  bool fClosing = false;
};
