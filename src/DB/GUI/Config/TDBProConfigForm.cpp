/*
 * Builds the dialog pages shared by the SQL server connection forms and carries the values between
 * their controls, the connection object and the local preferences. Every connection opened here
 * goes through OpenSQLConnection, which picks the setup login or the default one and hands the
 * current control texts to the connect function supplied by the dialect's form. Loading and saving
 * run the base class first, then move host and database to or from the connection, and the setup
 * login to or from a preferences section named after the database ID. The setup and security
 * buttons therefore work with what is typed in the dialog, saved or not.
 */
#include "DB/GUI/Config/TDBProConfigForm.h"

#include "DB/GUI/Config/DBConfigWidgets.h"

#include "DB/SQL/DBSetupProcedures.h"
#include "DB/SQL/ILocalDBConnection.h"
#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kPreferences = QStringLiteral("preferences");

}  // namespace

// The description is built on the first call and the same object is returned from then on. It
// names TBaseLocalDBConfigForm as the parent form and ties the form to objects that support
// IDBConnectionPro, which DoLoad and DoSave rely on when they use the result of Supports without a
// check.
const TConfigFormClass& TDBProConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TDBProConfigForm, TBaseLocalDBConfigForm>(
      QStringLiteral("TDBProConfigForm"), {SupportsObjectAttribute<IDBConnectionPro>()});
  return info;
}

// The dialect's form passes its own class description, its type name such as "pg", and the
// function that opens its connections. The constructor only creates and wires the controls; their
// values arrive in DoLoad.
TDBProConfigForm::TDBProConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                   const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance,
                                   const QString& iDBType, TConnect iConnect)
    : TBaseLocalDBConfigForm(iClass, iOwner, iData, iObject, iInstance, iDBType), fConnect(iConnect) {
  gbServerParameters = InsertTopGroup(tsConnection, Translate("Server Parameters"));
  edHostname = new QLineEdit(gbServerParameters);
  edHostname->setObjectName(QStringLiteral("edHostname"));
  edDatabase = new QLineEdit(gbServerParameters);
  edDatabase->setObjectName(QStringLiteral("edDatabase"));
  auto* server = new QFormLayout(gbServerParameters);
  server->addRow(Translate("Host name:"), edHostname);
  server->addRow(Translate("Database:"), edDatabase);

  tsSetup = AddPage(Translate("Setup"));
  tsSetup->setObjectName(QStringLiteral("tsSetup"));
  QVBoxLayout* initial = nullptr;
  QGroupBox* initialGroup = AddPageGroup(tsSetup, Translate("Initial Setup"), initial);
  initial->addWidget(NewConfigNote(Translate("Before you can use the database, it must be populated with the required "
                                       "table structures. Press the button below to do this now."),
                             initialGroup));
  btnSetup = NewConfigButton(Translate("Perform Initial Setup"), "btnSetup", initialGroup);
  initial->addWidget(btnSetup, 0, Qt::AlignLeft);
  QFormLayout* setupLogin = nullptr;
  QGroupBox* setupLoginGroup = AddPageGroup(tsSetup, Translate("Setup Login"), setupLogin);
  edSetupUser = new QLineEdit(setupLoginGroup);
  edSetupUser->setObjectName(QStringLiteral("edSetupUser"));
  edSetupPassword = new QLineEdit(setupLoginGroup);
  edSetupPassword->setObjectName(QStringLiteral("edSetupPassword"));
  edSetupPassword->setEchoMode(QLineEdit::Password);
  btnTestSetupLogin = NewConfigButton(Translate("Test login"), "btnTestSetupLogin", setupLoginGroup);
  cbSaveSetupPassword = new QCheckBox(Translate("Save password"), setupLoginGroup);
  cbSaveSetupPassword->setObjectName(QStringLiteral("cbSaveSetupPassword"));
  cbSetupLoginIsDefaultLogin = new QCheckBox(Translate("Use default login data"), setupLoginGroup);
  cbSetupLoginIsDefaultLogin->setObjectName(QStringLiteral("cbSetupLoginIsDefaultLogin"));
  // Starts ticked to match the default that DoLoad uses when no setting is stored. The login boxes
  // are not greyed out here; DoLoad does that through UpdateSetupLoginControls.
  cbSetupLoginIsDefaultLogin->setChecked(true);
  setupLogin->addRow(cbSetupLoginIsDefaultLogin);
  setupLogin->addRow(Translate("User:"), edSetupUser);
  setupLogin->addRow(Translate("Password:"), edSetupPassword);
  setupLogin->addRow(cbSaveSetupPassword);
  setupLogin->addRow(QString(), btnTestSetupLogin);

  tsSecurity = AddPage(Translate("Security"));
  tsSecurity->setObjectName(QStringLiteral("tsSecurity"));
  QVBoxLayout* roles = nullptr;
  QGroupBox* rolesGroup = AddPageGroup(tsSecurity, Translate("Security Roles"), roles);
  roles->addWidget(NewConfigNote(Translate("In order to enable the security features, a number of group roles must be "
                                     "created. The account used for the setup login must be a superuser account or "
                                     "have role creation privileges."),
                           rolesGroup));
  btnCreateRoles = NewConfigButton(Translate("Create/Upgrade Security Roles"), "btnCreateRoles", rolesGroup);
  roles->addWidget(btnCreateRoles, 0, Qt::AlignLeft);
  QVBoxLayout* grants = nullptr;
  QGroupBox* grantsGroup = AddPageGroup(tsSecurity, Translate("Role Permissions"), grants);
  grants->addWidget(NewConfigNote(Translate("Click the button below to set or update the table permissions for the "
                                      "security roles. This must be done after the initial setup as well as after "
                                      "every schema upgrade."),
                            grantsGroup));
  btnRolePermissions = NewConfigButton(Translate("Set/Update Role Permissions"), "btnRolePermissions", grantsGroup);
  grants->addWidget(btnRolePermissions, 0, Qt::AlignLeft);

  connect(btnSetup, &QPushButton::clicked, this, ShowingErrors([this] { RunSetup(); }));
  connect(btnTestSetupLogin, &QPushButton::clicked, this, ShowingErrors([this] { btnTestSetupLoginClick(); }));
  // The clicked signal fires for the user's clicks but not for setChecked, so code that changes
  // the box itself has to call UpdateSetupLoginControls afterwards, as DoLoad does.
  connect(cbSetupLoginIsDefaultLogin, &QCheckBox::clicked, this, [this] { UpdateSetupLoginControls(); });
  connect(btnCreateRoles, &QPushButton::clicked, this, ShowingErrors([this] { btnCreateRolesClick(); }));
  connect(btnRolePermissions, &QPushButton::clicked, this, ShowingErrors([this] { btnRolePermissionsClick(); }));
}

// The ID is taken from the edit box, not from the connection, so the section follows an ID that
// was just typed or read from the database. With the ID "abc" the section is "DBSetup abc". DoLoad
// and DoSave must both use this name, or saved logins would not be found again.
QString TDBProConfigForm::SetupSection() const {
  return FormatText(QStringLiteral("DBSetup %s"), {edDatabaseID->text()});
}

// The separate setup login can be edited only while the default login is not in use. The texts
// stay in the disabled boxes, so unticking the box again brings them back within the same dialog.
void TDBProConfigForm::UpdateSetupLoginControls() {
  const bool own = !cbSetupLoginIsDefaultLogin->isChecked();
  edSetupUser->setEnabled(own);
  edSetupPassword->setEnabled(own);
  cbSaveSetupPassword->setEnabled(own);
}

// The setup login is used only if the caller asks for it and the default login box is unticked; in
// the other three combinations the default user and password apply. User and password are chosen
// by the same flag so that the two logins never mix. Host, database and extra options are the same
// for both.
Ref<ISQLConnection> TDBProConfigForm::OpenSQLConnection(bool iSetupLogin) {
  const bool setupLogin = iSetupLogin && !cbSetupLoginIsDefaultLogin->isChecked();
  return fConnect(edHostname->text(), edDatabase->text(), setupLogin ? edSetupUser->text() : edUser->text(),
                  setupLogin ? edSetupPassword->text() : edPassword->text(), edExtraConnectionOptions->text());
}

// The base class loads first because the section name below depends on edDatabaseID, which this
// method does not fill itself.
void TDBProConfigForm::DoLoad() {
  TBaseLocalDBConfigForm::DoLoad();
  const Ref<IDBConnectionPro> connection = Supports<IDBConnectionPro>(Object());
  edHostname->setText(connection->GetHost());
  edDatabase->setText(connection->GetDatabase());
  // Without a database ID there is nothing to keep the settings under: the defaults.
  const Ref<IConfiguration> config = Instance()->GetConfig();
  const QString section = SetupSection();
  // The empty ID is tested first, so the stored switch is not read in that case and the box is
  // simply ticked. A section without the switch also counts as using the default login.
  cbSetupLoginIsDefaultLogin->setChecked(
      edDatabaseID->text().isEmpty() ||
      config->ReadOnOff(kPreferences, section, QStringLiteral("UseDefaultLogin"), true));
  if (!cbSetupLoginIsDefaultLogin->isChecked()) {
    edSetupUser->setText(config->ReadString(kPreferences, section, QStringLiteral("SetupUser"), {}));
    edSetupPassword->setText(config->ReadPassword(kPreferences, section, QStringLiteral("SetupPassword"), {}));
    // The save box has no setting of its own: it is ticked exactly when a non-empty password was
    // read back. Without this, the next save would drop the stored password.
    cbSaveSetupPassword->setChecked(!edSetupPassword->text().isEmpty());
  }
  UpdateSetupLoginControls();
}

void TDBProConfigForm::DoSave() {
  TBaseLocalDBConfigForm::DoSave();
  const Ref<IDBConnectionPro> connection = Supports<IDBConnectionPro>(Object());
  connection->SetHost(edHostname->text());
  connection->SetDatabase(edDatabase->text());
  // Host and database are already in the connection at this point; only the setup login needs an
  // ID to be filed under. Without one, the preferences are left untouched.
  if (edDatabaseID->text().isEmpty()) return;
  const Ref<IConfiguration> config = Instance()->GetConfig();
  const QString section = SetupSection();
  const bool useDefault = cbSetupLoginIsDefaultLogin->isChecked();
  config->WriteOnOff(kPreferences, section, QStringLiteral("UseDefaultLogin"), useDefault);
  // Switching to the default login overwrites a user name stored earlier with an empty one, so no
  // old setup login stays behind in the preferences.
  config->WriteString(kPreferences, section, QStringLiteral("SetupUser"), useDefault ? QString() : edSetupUser->text());
  // The password is kept only with a login of its own and the save box ticked. In every other case
  // an empty value replaces the stored one, so unticking the box and saving also removes an
  // earlier password, and the box comes up unticked at the next load.
  const QString password = !useDefault && cbSaveSetupPassword->isChecked() ? edSetupPassword->text() : QString();
  if (password.isEmpty())
    config->WriteString(kPreferences, section, QStringLiteral("SetupPassword"), {});
  else
    config->WritePassword(kPreferences, section, QStringLiteral("SetupPassword"), password);
}

// The ID box is looked at after the base class has run, since its question may have led to an ID
// being filled in; then the base class's answer stands.
void TDBProConfigForm::CanSave(bool& ioCanSave) {
  TBaseLocalDBConfigForm::CanSave(ioCanSave);
  if (!edDatabaseID->text().isEmpty()) return;
  ioCanSave = AskForDatabaseID([this] { ReadDatabaseIDDirectly(); });
}

// Uses the setup login if one is set. A failure to connect or a missing row leaves as an exception
// before edDatabaseID is touched, so the box changes only on success.
void TDBProConfigForm::ReadDatabaseIDDirectly() {
  const Ref<ISQLConnection> connection = OpenSQLConnection(true);
  const Ref<ISQLResultSet> row =
      connection->PrepareStatement(QStringLiteral("SELECT value FROM config WHERE name='dbid'"))->ExecuteQueryPrepared();
  if (!row->First()) throw EMessage(Translate("Database ID not found in config table."));
  // Result columns count from 1, and value is the only one selected.
  edDatabaseID->setText(row->GetString(1));
  ShowMessage(Translate("Database ID retrieved successfully."));
}

// The connection is opened just to see whether that works and is released at once. An exception
// from OpenSQLConnection skips the message.
void TDBProConfigForm::btnTestSetupLoginClick() {
  OpenSQLConnection(true);
  ShowMessage(Translate("Setup login OK."));
}

// The temporary connection lives until the end of the whole statement, so it stays open while the
// roles are created and their report is shown. The type name tells the routine which SQL dialect
// to use.
void TDBProConfigForm::btnCreateRolesClick() {
  ShowMessage(RunCreateDBRoles(*OpenSQLConnection(true), fDBType));
}

void TDBProConfigForm::btnRolePermissionsClick() {
  ShowMessage(RunSetDBRolePermissions(*OpenSQLConnection(true), fDBType));
}

// The reminder comes after the base class's upgrade and is skipped if that throws.
void TDBProConfigForm::btnUpgradeUpgradeClick() {
  TBaseLocalDBConfigForm::btnUpgradeUpgradeClick();
  ShowMessage(Translate("If you are using the multi-user security features, remember to update the role "
                        "permissions."));
}
