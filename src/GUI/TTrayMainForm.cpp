/*
 * Joins a main window to its tray icon and guards its closing. A derived class calls CreateTray
 * before the window can be restored or closed, since those paths use the tray objects. Escape and
 * the tray's Exit both go through close() and so meet the same questions in closeEvent.
 */
#include "GUI/TTrayMainForm.h"

#include "GUI/MessageDialogs.h"
#include "GUI/TPasswordCheckForm.h"
#include "GUI/TTrayMinimizer.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"

#include <QCloseEvent>
#include <QSystemTrayIcon>

TTrayMainForm::TTrayMainForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                             QString iCloseQuestion)
    : TBaseInstanceForm(iClass, iOwner, iInstance), fCloseQuestion(std::move(iCloseQuestion)) {}

void TTrayMainForm::CreateTray(const QIcon& iIcon) {
  fTray = new TTrayMinimizer(*this, iIcon);
  tiTray = fTray->tiTray;
  acRestore = fTray->acRestore;
  acExit = fTray->acExit;
}

void TTrayMainForm::SetTrayAvailable(bool iValue) {
  fTray->SetTrayAvailable(iValue);
}

void TTrayMainForm::RestoreWindow() {
  fTray->RestoreWindow();
}

bool TTrayMainForm::CanClose() {
  // Read at the question, so that a password changed while the window is open holds.
  const QString password = Instance()->GetConfig()->ReadPassword(QStringLiteral("passwords"),
                                                                 QStringLiteral("Passwords"), QStringLiteral("Shutdown"), {});
  // A "No" ends the check before the password is asked for.
  return ConfirmYesNo(fCloseQuestion) && TPasswordCheckForm::CheckPassword(password);
}

void TTrayMainForm::closeEvent(QCloseEvent* iEvent) {
  if (!fClosing && !CanClose()) {
    iEvent->ignore();
    return;
  }
  // Set before done(), so a further close event does not ask again.
  fClosing = true;
  tiTray->hide();
  iEvent->accept();
  done(QDialog::Accepted);
}

// QDialog's own reject() would end the dialog without the questions.
void TTrayMainForm::reject() {
  close();
}
