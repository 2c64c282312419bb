/*
 * Edits the settings of one database server connection and lets the user try them before they are
 * stored. The constructor builds the server and login fields; DoLoad fills them from the
 * TDBClientDatabase and DoSave writes them back. In between, signing in and creating a back end
 * read what is typed, not what the connection holds.
 */
#include "modules/DBClient/GUI/TDBClientDatabaseConfigForm.h"

#include "modules/DBClient/DBClientWire.h"
#include "modules/DBClient/TDBClientBackend.h"
#include "modules/DBClient/TDBClientDatabase.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TSignInForm.h"
#include "GUI/ServerAddressFields.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDBClientDatabase.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Net/NetTools.h"
#include "Classes/Net/TNetSettings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

const TConfigFormClass& TDBClientDatabaseConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TDBClientDatabaseConfigForm, TBaseDBConfigForm>(
      QStringLiteral("TDBClientDatabaseConfigForm"), {SupportsObjectAttribute<IDBClientDatabase>()});
  return info;
}

TDBClientDatabaseConfigForm::TDBClientDatabaseConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                         const Ref<IInstanceData>& iInstance)
    : TBaseDBConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  gbServer = new QGroupBox(Translate("Database Server"), tsConnection);
  const TServerAddressFields address = AddServerAddressFields(*gbServer);
  edHost = address.Host;
  edPort = address.Port;
  cbUseSSL = address.UseSSL;
  edPath = address.Path;

  gbLogin = new QGroupBox(Translate("Login"), tsConnection);
  edToken = new QLineEdit(gbLogin);
  edToken->setObjectName(QStringLiteral("edToken"));
  btnTokenTestLogin = new QPushButton(Translate("Test login"), gbLogin);
  btnTokenTestLogin->setObjectName(QStringLiteral("btnTokenTestLogin"));
  btnSignIn = new QPushButton(Translate("Sign in..."), gbLogin);
  btnSignIn->setObjectName(QStringLiteral("btnSignIn"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnTokenTestLogin);
  buttons->addWidget(btnSignIn);
  buttons->addStretch();
  auto* login = new QFormLayout(gbLogin);
  login->addRow(Translate("Token:"), edToken);
  login->addRow(QString(), buttons);

  // The connection page must have a QVBoxLayout, as the cast is unchecked; the two boxes go above
  // whatever the page holds already.
  auto* page = static_cast<QVBoxLayout*>(tsConnection->layout());
  page->insertWidget(0, gbServer);
  page->insertWidget(1, gbLogin);

  const auto updateTestLogin = [this] { btnTokenTestLogin->setEnabled(!edToken->text().isEmpty()); };
  connect(edToken, &QLineEdit::textChanged, this, updateTestLogin);
  // textChanged does not fire for the initial text, so the button's first state is set by hand.
  updateTestLogin();
  connect(btnTokenTestLogin, &QPushButton::clicked, this, ShowingErrors([this] { btnTestLoginClick(); }));
  connect(btnSignIn, &QPushButton::clicked, this, ShowingErrors([this] { btnSignInClick(); }));
}

// Carries no token and no "/api/v1", unlike DBClientBaseURL: with the path "db" and iEnd
// "/auth/token" the URL ends in "/db/auth/token".
QString TDBClientDatabaseConfigForm::ServerURL(const QString& iEnd) const {
  return FormatText(cbUseSSL->isChecked() ? QStringLiteral("https://%s:%d%s%s") : QStringLiteral("http://%s:%d%s%s"),
                    {edHost->text().trimmed(), edPort->value(), NormalizedURLPath(edPath->text()), iEnd});
}

void TDBClientDatabaseConfigForm::btnSignInClick() {
  QString token;
  // A new text fires textChanged, which enables the test button; the token reaches the connection
  // only with DoSave.
  if (RequestAccessToken(Instance(), ServerURL(QStringLiteral("/auth/token")), token)) edToken->setText(token);
}

// Making the back end already sends requests, so this call waits for the server and throws when it
// refuses. The path may be passed as typed because DBClientBaseURL normalizes it.
Ref<IDBBackend> TDBClientDatabaseConfigForm::CreateBackend(bool) {
  return MakeRef<TDBClientBackend>(
      Instance(), DBClientBaseURL(edHost->text().trimmed(), edPort->value(), edPath->text(), cbUseSSL->isChecked(),
                                  edToken->text()),
      TDBBackendOptions{}, NetSettingsOf(*Instance()).ReadTimeout);
}

// The form is declared for IDBClientDatabase but needs the concrete class; another implementation
// of that interface makes the cast throw std::bad_cast.
TDBClientDatabase& TDBClientDatabaseConfigForm::Client() const {
  return dynamic_cast<TDBClientDatabase&>(*Object().Get());
}

void TDBClientDatabaseConfigForm::DoLoad() {
  TBaseDBConfigForm::DoLoad();
  TDBClientDatabase& client = Client();
  edHost->setText(client.GetHost());
  edPort->setValue(client.GetPort());
  cbUseSSL->setChecked(client.GetUseSSL());
  edPath->setText(client.GetPath());
  edToken->setText(client.GetToken());
  btnTokenTestLogin->setEnabled(!edToken->text().isEmpty());
}

void TDBClientDatabaseConfigForm::DoSave() {
  TBaseDBConfigForm::DoSave();
  TDBClientDatabase& client = Client();
  // Host and path are stored in cleaned form, so "db/" typed here is loaded as "/db" next time;
  // the token is stored exactly as typed.
  client.SetHost(edHost->text().trimmed());
  client.SetPort(edPort->value());
  client.SetUseSSL(cbUseSSL->isChecked());
  client.SetPath(NormalizedURLPath(edPath->text()));
  client.SetToken(edToken->text());
}
