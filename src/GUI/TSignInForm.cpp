/*
 * Builds a modal login dialog and trades what is typed there for an access token.
 * RequestAccessToken runs the dialog, posts both fields to the token URL and reads the token out
 * of the JSON answer; the form itself does no networking.
 */
#include "GUI/TSignInForm.h"

#include "GUI/DialogButtons.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Net/TIdHTTPEx.h"
#include "Classes/Net/TNetSettings.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TSignInForm::TSignInForm(QWidget* iOwner) : QDialog(iOwner) {
  setWindowTitle(Translate("Sign In"));
  resize(377, 158);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Translate("To sign in please enter login and password."), this));
  auto* fields = new QFormLayout;
  fUser = new QLineEdit(this);
  fUser->setObjectName(QStringLiteral("edUser"));
  fields->addRow(Translate("Login:"), fUser);
  fPassword = new QLineEdit(this);
  fPassword->setObjectName(QStringLiteral("edPassword"));
  fPassword->setEchoMode(QLineEdit::Password);
  fields->addRow(Translate("Password:"), fPassword);
  layout->addLayout(fields);
  AddOKCancelButtons(*this, *layout);
}

QString TSignInForm::User() const {
  return fUser->text();
}
void TSignInForm::SetUser(const QString& iUser) {
  fUser->setText(iUser);
}
QString TSignInForm::Password() const {
  return fPassword->text();
}
void TSignInForm::SetPassword(const QString& iPassword) {
  fPassword->setText(iPassword);
}

// The dialog has no owner and lives only for this call. True means an answer was received and
// parsed, not that it held a token, so callers also test oToken for empty.
bool RequestAccessToken(const Ref<IInstanceData>&, const QString& iTokenURL, QString& oToken) {
  TSignInForm form;
  if (form.exec() != QDialog::Accepted) return false;
  TNetSettings settings;
  settings.ReadTimeout = 10000;
  // The request runs synchronously: the calling thread waits here until the answer or an error.
  const QString answer =
      TIdHTTPEx::PostSync(settings, iTokenURL,
                          {QStringLiteral("grant_type=password"), QStringLiteral("username=") + form.User(),
                           QStringLiteral("password=") + form.Password()});
  // Assigned last, so an error thrown by the request or the parser leaves the caller's token as it
  // was.
  oToken = JSONToPersistentStorage(answer)->AsObject()->FindString(QStringLiteral("access_token"), {});
  return true;
}
