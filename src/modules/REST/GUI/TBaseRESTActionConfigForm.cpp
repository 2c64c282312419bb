/*
 * Builds the settings page that REST actions share: the server address and a login or token, with
 * the fields linked to named settings. The constructor creates the widgets first and links them
 * last; a derived form passes its own class to the protected constructor and adds to the same
 * page. Signing in works on the fields as they stand, so a token can be fetched before anything is
 * saved.
 */
#include "modules/REST/GUI/TBaseRESTActionConfigForm.h"

#include "modules/REST/IRESTAction.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TabSheets.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TSignInForm.h"
#include "GUI/ServerAddressFields.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Net/NetTools.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TBaseRESTActionConfigForm::FormClassInfo() {
  // Declared once, on first use. The attribute ties the form to objects that support IRESTAction.
  static const auto info = TConfigFormClass::Declare<TBaseRESTActionConfigForm, TBaseActionConfigForm>(
      QStringLiteral("TBaseRESTActionConfigForm"), {SupportsObjectAttribute<IRESTAction>()});
  return info;
}

// Delegates with this form's own class; the constructor below takes the class as an argument so
// that a derived form can hand in its own.
TBaseRESTActionConfigForm::TBaseRESTActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                     const Ref<IInstanceData>& iInstance)
    : TBaseRESTActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

TBaseRESTActionConfigForm::TBaseRESTActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                                     const Ref<IInterface>& iObject,
                                                     const Ref<IInstanceData>& iInstance)
    : TBaseActionConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  // Position 0 puts the page in front of those the base class has already made.
  tsGeneral = InsertSheet(*pcMain, 0, QStringLiteral("tsGeneral"), Translate("General"));

  gbServer = new QGroupBox(Translate("REST Server"), tsGeneral);
  // The returned widgets are kept in members because linking, TokenURL and DoSave need them later.
  const TServerAddressFields address = AddServerAddressFields(*gbServer);
  edHost = address.Host;
  edPort = address.Port;
  cbUseSSL = address.UseSSL;
  edPath = address.Path;

  gbAuthentication = new QGroupBox(Translate("Authentication"), tsGeneral);
  edUser = new QLineEdit(gbAuthentication);
  edUser->setObjectName(QStringLiteral("edUser"));
  edPassword = new QLineEdit(gbAuthentication);
  edPassword->setObjectName(QStringLiteral("edPassword"));
  edPassword->setEchoMode(QLineEdit::Password);
  edToken = new QLineEdit(gbAuthentication);
  edToken->setObjectName(QStringLiteral("edToken"));
  btnSignIn = new QPushButton(Translate("Sign In..."), gbAuthentication);
  btnSignIn->setObjectName(QStringLiteral("btnSignIn"));
  // In a dialog a push button is auto-default, and Enter in a text field could then start the
  // sign-in.
  btnSignIn->setAutoDefault(false);
  // Qt does not support exceptions that leave a slot, so the handler runs inside a wrapper.
  connect(btnSignIn, &QPushButton::clicked, this, ShowingErrors([this] { btnSignInClick(); }));
  auto* token = new QHBoxLayout;
  token->addWidget(edToken);
  token->addWidget(btnSignIn);
  auto* authentication = new QFormLayout(gbAuthentication);
  authentication->addRow(Translate("User:"), edUser);
  authentication->addRow(Translate("Password:"), edPassword);
  authentication->addRow(QString(), new QLabel(Translate("or"), gbAuthentication));
  authentication->addRow(Translate("Token:"), token);

  auto* page = new QVBoxLayout(tsGeneral);
  page->addWidget(gbServer);
  page->addWidget(gbAuthentication);
  page->addStretch();

  // The strings must match the names of the action's settings, not those of the widgets.
  LinkTo(edHost, QStringLiteral("Host"));
  LinkTo(edPort, QStringLiteral("Port"));
  LinkTo(cbUseSSL, QStringLiteral("UseSSL"));
  LinkTo(edPath, QStringLiteral("Path"));
  LinkTo(edUser, QStringLiteral("User"));
  LinkTo(edPassword, QStringLiteral("Password"));
  LinkTo(edToken, QStringLiteral("Token"));
}

QString TBaseRESTActionConfigForm::TokenURL() const {
  // Host "radio", port 8080 and path "remote/" give "/remote/auth/token" on radio:8080. The path
  // is normalised here as well, because the field may hold raw input until DoSave runs.
  return FormatText(cbUseSSL->isChecked() ? QStringLiteral("https://%s:%d%s") : QStringLiteral("http://%s:%d%s"),
                    {edHost->text().trimmed(), edPort->value(), NormalizedURLPath(edPath->text())}) +
         QStringLiteral("/auth/token");
}

void TBaseRESTActionConfigForm::btnSignInClick() {
  QString token;
  // Without a token the form stays as it was, the password included.
  if (!RequestAccessToken(Instance(), TokenURL(), token)) return;
  edToken->setText(token);
  // The token replaces the login: a password kept beside it would only wait to be read.
  edPassword->clear();
}

// The field itself is rewritten before the base class saves, so the shown path and the stored one
// agree.
void TBaseRESTActionConfigForm::DoSave() {
  edPath->setText(NormalizedURLPath(edPath->text()));
  TBaseActionConfigForm::DoSave();
}
