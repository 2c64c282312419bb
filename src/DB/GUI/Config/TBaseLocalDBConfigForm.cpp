/*
 * Adds schema and maintenance pages to the common connection dialog and runs their work over SQL
 * connections that a derived class opens in OpenSQLConnection. Checking, upgrading, setup and
 * maintenance use the setup login, while the login test uses the default one. A check that finds
 * an older schema is what enables the upgrade button, and starting an upgrade disables it again.
 * The dialect key given to the constructor goes unchanged to the back end, the setup and the
 * upgrade, so all three work for the same kind of database.
 */
#include "DB/GUI/Config/TBaseLocalDBConfigForm.h"

#include "DB/GUI/Config/DBConfigWidgets.h"

#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/ILocalDBConnection.h"
#include "DB/SQL/DBSetupProcedures.h"
#include "DB/SQL/SQLDBBackends.h"
#include "DB/IDBBackend.h"
#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLPreparedStatement.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSpinBox* NewMaxAge(const char* iName, int iMaximum, QWidget* iParent) {
  auto* box = new QSpinBox(iParent);
  box->setObjectName(QString::fromLatin1(iName));
  // The range has to come before the value: a new QSpinBox ends at 99 and would cut 180 down to
  // 99.
  box->setRange(0, iMaximum);
  box->setValue(180);
  return box;
}

}  // namespace

const TConfigFormClass& TBaseLocalDBConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBaseLocalDBConfigForm, TBaseDBConfigForm>(
      QStringLiteral("TBaseLocalDBConfigForm"), {SupportsObjectAttribute<ILocalDBConnection>()});
  return info;
}

// The base constructors have already made tsAdvanced and the tab control, which the groups and
// pages here build on. OpenSQLConnection is pure virtual and must not be called during
// construction, so it is reached only from the click handlers.
TBaseLocalDBConfigForm::TBaseLocalDBConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                               const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance,
                                               QString iDBType)
    : TBaseDBConfigForm(iClass, iOwner, iData, iObject, iInstance), fDBType(std::move(iDBType)) {
  QVBoxLayout* extra = nullptr;
  QGroupBox* extraGroup = AddPageGroup(tsAdvanced, Translate("Extra SQL Connection Options"), extra);
  edExtraConnectionOptions = new QLineEdit(extraGroup);
  edExtraConnectionOptions->setObjectName(QStringLiteral("edExtraConnectionOptions"));
  extra->addWidget(edExtraConnectionOptions);
  LinkTo(edExtraConnectionOptions, QStringLiteral("ExtraConnectionOptions"));

  tsUpgrade = AddPage(Translate("Upgrade"));
  tsUpgrade->setObjectName(QStringLiteral("tsUpgrade"));
  QFormLayout* schema = nullptr;
  QGroupBox* schemaGroup = AddPageGroup(tsUpgrade, Translate("Database Schema"), schema);
  // The required version is a constant of the program and can be shown without a connection. The
  // current version stays blank until a check or an upgrade reads it.
  lblUpgradeRequired = new QLabel(QString::number(kDBSchemaVersion), schemaGroup);
  lblUpgradeRequired->setObjectName(QStringLiteral("lblUpgradeRequired"));
  lblUpgradeCurrent = new QLabel(schemaGroup);
  lblUpgradeCurrent->setObjectName(QStringLiteral("lblUpgradeCurrent"));
  btnUpgradeCheck = new QPushButton(Translate("Check now"), schemaGroup);
  btnUpgradeCheck->setObjectName(QStringLiteral("btnUpgradeCheck"));
  btnUpgradeUpgrade = new QPushButton(Translate("Upgrade"), schemaGroup);
  btnUpgradeUpgrade->setObjectName(QStringLiteral("btnUpgradeUpgrade"));
  btnUpgradeUpgrade->setEnabled(false);
  schema->addRow(Translate("Required version:"), lblUpgradeRequired);
  schema->addRow(Translate("Current version:"), lblUpgradeCurrent);
  schema->addRow(btnUpgradeCheck, btnUpgradeUpgrade);

  tsMaintenance = AddPage(Translate("Maintenance"));
  tsMaintenance->setObjectName(QStringLiteral("tsMaintenance"));
  // Builds one "older than" task. The spin box and button come back through references to the
  // members, which must be set before the connect calls below use them.
  const auto ageTask = [this](const QString& iCaption, const QString& iNote, QSpinBox*& oAge, const char* iAgeName,
                              int iMaximum, QPushButton*& oButton, const char* iButtonName) {
    QFormLayout* task = nullptr;
    QGroupBox* group = AddPageGroup(tsMaintenance, iCaption, task);
    task->addRow(NewConfigNote(iNote, group));
    oAge = NewMaxAge(iAgeName, iMaximum, group);
    task->addRow(Translate("Maximum age (days):"), oAge);
    oButton = NewConfigButton(Translate("Perform now"), iButtonName, group);
    task->addRow(QString(), oButton);
  };
  ageTask(Translate("Delete old playlists"), Translate("Delete playlists older than the specified number of days."),
          udPlaylistsMaxAge, "udPlaylistsMaxAge", 3600, btnDeletePlaylists, "btnDeletePlaylists");
  ageTask(Translate("Clean up playback history"),
          Translate("Delete playback history older than the specified number of days."), udHistoryMaxAge,
          "udHistoryMaxAge", 36000, btnDeleteHistory, "btnDeleteHistory");
  QVBoxLayout* icons = nullptr;
  QGroupBox* iconsGroup = AddPageGroup(tsMaintenance, Translate("Delete playlist item icons"), icons);
  icons->addWidget(NewConfigNote(Translate("Delete the icons of all playlist items in the library."), iconsGroup));
  btnDeleteIcons = NewConfigButton(Translate("Perform now"), "btnDeleteIcons", iconsGroup);
  icons->addWidget(btnDeleteIcons, 0, Qt::AlignLeft);
  auto* maintenance = static_cast<QVBoxLayout*>(tsMaintenance->layout());
  // Position count() - 1 puts the warning in front of the layout's last item instead of behind it.
  // The cast is unchecked, so the page made by AddPage must have a QVBoxLayout.
  maintenance->insertWidget(maintenance->count() - 1, NewConfigNote(Translate("We strongly recommend that you make a backup of your database before "
                                           "peforming any of the above tasks."),
                                 tsMaintenance));

  // Exceptions must not pass through Qt's signal delivery, so each handler runs inside
  // ShowingErrors. The handlers themselves can therefore simply throw.
  connect(btnUpgradeCheck, &QPushButton::clicked, this, ShowingErrors([this] { btnUpgradeCheckClick(); }));
  connect(btnUpgradeUpgrade, &QPushButton::clicked, this, ShowingErrors([this] { btnUpgradeUpgradeClick(); }));
  connect(btnDeletePlaylists, &QPushButton::clicked, this, ShowingErrors([this] {
            // The limit is fixed at the click, before the confirmation is answered. With 180 days
            // on 30 June of a non-leap year it is 1 January: earlier slots are deleted, and a slot
            // exactly at the limit stays because the comparison is strict.
            const TDateTime limit = DateOf(Clock().Now()) - udPlaylistsMaxAge->value();
            PerformMaintenance(QStringLiteral("DELETE FROM playlist WHERE slot<:date"),
                               [limit](ISQLPreparedStatement& ioStatement) {
                                 ioStatement.SetTimestampByName(QStringLiteral("date"), limit);
                               });
          }));
  connect(btnDeleteHistory, &QPushButton::clicked, this, ShowingErrors([this] {
            // An age of 0 is allowed and makes today's date the limit, so all history from before
            // today is deleted.
            const TDateTime limit = DateOf(Clock().Now()) - udHistoryMaxAge->value();
            PerformMaintenance(QStringLiteral("DELETE FROM playlistlog WHERE starttime<:date"),
                               [limit](ISQLPreparedStatement& ioStatement) {
                                 ioStatement.SetTimestampByName(QStringLiteral("date"), limit);
                               });
          }));
  connect(btnDeleteIcons, &QPushButton::clicked, this, ShowingErrors([this] {
            // Without a WHERE clause this empties the whole table. There is no parameter to bind,
            // hence the empty function, which PerformMaintenance skips.
            PerformMaintenance(QStringLiteral("DELETE FROM item_icons"), {});
          }));
}

// Always inserts at position 0, so of several groups the one inserted last ends up on top. The
// group comes back without a layout, which the caller has to give it. The page must have a
// QVBoxLayout.
QGroupBox* TBaseLocalDBConfigForm::InsertTopGroup(QWidget* iPage, const QString& iCaption) {
  auto* group = new QGroupBox(iCaption, iPage);
  static_cast<QVBoxLayout*>(iPage->layout())->insertWidget(0, group);
  return group;
}

// Opens another SQL connection on every call, so a back end reflects the values typed at that
// moment. If opening fails, the error leaves here before a back end is made.
Ref<IDBBackend> TBaseLocalDBConfigForm::CreateBackend(bool iSetupLogin) {
  return CreateSQLDBBackend(Instance(), OpenSQLConnection(iSetupLogin), fDBType);
}

// The ID field and the OK button are touched only after the setup has returned, so an error in
// connecting or in the setup leaves both as they were. The new ID is put into the field only;
// storing it is left to the saving of the dialog.
void TBaseLocalDBConfigForm::RunSetup() {
  const Ref<ISQLConnection> connection = OpenSQLConnection(true);
  const TDBSetupResult result = RunDBSetup(*connection, fDBType);
  edDatabaseID->setText(result.DatabaseID);
  btnOk->setEnabled(true);
  ShowMessage(result.Message);
}

void TBaseLocalDBConfigForm::btnUpgradeCheckClick() {
  // Reset before connecting, so that a failed check shows "?" and a disabled button, not the
  // result of an earlier check.
  lblUpgradeCurrent->setText(QStringLiteral("?"));
  btnUpgradeUpgrade->setEnabled(false);
  const int version = ReadDBSchemaVersion(*OpenSQLConnection(true));
  lblUpgradeCurrent->setText(QString::number(version));
  // If the required version were 50, a stored 50 would be up to date and 49 would enable the
  // upgrade. A stored 51 leaves the button disabled, since the schema is then newer than the
  // program.
  if (version == kDBSchemaVersion) {
    ShowMessage(Translate("Your database schema is up to date."));
  } else if (version < kDBSchemaVersion) {
    btnUpgradeUpgrade->setEnabled(true);
    ShowMessage(Translate("Your database schema needs to be upgraded."));
  } else {
    ShowMessage(FormatText(
        Translate("This software version is too old for database schema. Please upgrade the %s software."),
        {QStringLiteral("Trevalon")}));
  }
}

void TBaseLocalDBConfigForm::btnUpgradeUpgradeClick() {
  // Declining changes nothing: the button stays enabled and the checked version stays visible.
  if (!ConfirmYesNo(DBUpgradeConfirmationText())) return;
  RunUpgrade();
}

void TBaseLocalDBConfigForm::RunUpgrade() {
  // Connects before touching the display, so a failed login keeps the check result and the upgrade
  // can be tried again at once. Once the button is disabled, only another successful check enables
  // it.
  const Ref<ISQLConnection> connection = OpenSQLConnection(true);
  lblUpgradeCurrent->setText(QStringLiteral("?"));
  btnUpgradeUpgrade->setEnabled(false);
  const QString message = RunDBUpgrade(Instance(), *connection, fDBType, [this](int iVersion) {
    lblUpgradeCurrent->setText(QString::number(iVersion));
    // The upgrade runs inside the click handler, where no event loop paints the label. setText
    // alone would only schedule a paint, so repaint draws each version immediately. After an error
    // the label still shows the last version reported.
    lblUpgradeCurrent->repaint();
  });
  ShowMessage(message);
}

void TBaseLocalDBConfigForm::btnTestLoginClick() {
  // Only tests whether the server accepts the default login; the returned connection is not kept.
  // An error here passes on unchanged, which tells it apart from the database error reworded
  // below.
  OpenSQLConnection(false);
  try {
    TestBackendLogin();
  } catch (const std::exception& error) {
    // Thrown instead of shown, so that it takes the same way to the user as a failed SQL login and
    // the "Login OK." below is not reached.
    throw EMessage(FormatText(Translate("Login to the SQL server was successful, but there was an error accessing "
                                        "the actual database: %s"),
                              {QString::fromUtf8(error.what())}));
  }
  ShowMessage(Translate("Login OK."));
}

void TBaseLocalDBConfigForm::PerformMaintenance(const QString& iStatement,
                                                const std::function<void(ISQLPreparedStatement&)>& iBind) {
  // Asked before connecting, so a refusal opens no connection and prepares no statement.
  if (!ConfirmYesNo(Translate("Perform maintenance task? This may take a few minutes."), true)) return;
  const Ref<ISQLConnection> connection = OpenSQLConnection(true);
  const Ref<ISQLPreparedStatement> statement = connection->PrepareStatement(iStatement);
  // Parameters must be bound between preparing and executing. Any error on the way skips the
  // completion message.
  if (iBind) iBind(*statement);
  statement->ExecuteUpdatePrepared();
  ShowMessage(Translate("Task completed."));
}
