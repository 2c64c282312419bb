/*
 * Collects the target and options for cloning the connected database and hands them to
 * CloneDatabase. The constructor builds the widgets and gives them their start values before
 * wiring the signals that tick related boxes, so a fresh dialog shows its defaults unticked.
 * GetTarget and GetOptions turn the widget state into plain structures. On OK, accept() asks for
 * confirmation, reads both, runs the copy and closes the dialog once the copy has returned.
 */
#include "DB/GUI/TDBAdminDumpForm.h"

#include "GUI/MessageDialogs.h"
#include "GUI/TProgressForm.h"

#include "Classes/Base/GUIDText.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDBConnection.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Days before today that both limit dates start at: opened on 31 March, the dialog proposes 1
// March.
constexpr int kDefaultLimitDays = 30;

// The date is passed to the constructor, before any dateChanged connection exists, so this preset
// does not tick the limit box.
QDateEdit* NewLimitEdit(QWidget* iOwner) {
  auto* edit = new QDateEdit(QDate::currentDate().addDays(-kDefaultLimitDays), iOwner);
  edit->setCalendarPopup(true);
  return edit;
}

// 0 stands for "no limit" and is returned while the box is unticked, whatever date the edit shows.
// Otherwise the result is midnight at the start of the chosen day.
TDateTime LimitOf(const QCheckBox& iLimit, const QDateEdit& iDate) {
  if (!iLimit.isChecked()) return 0;
  const QDate date = iDate.date();
  return EncodeDate(date.year(), date.month(), date.day());
}

}  // namespace

TDBAdminDumpForm::TDBAdminDumpForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                   const Ref<IDBConnection>& iDatabase)
    : TBaseDBForm(iOwner, iInstance, iDatabase) {
  setWindowTitle(Translate("Clone Database"));
  auto* note = new QLabel(Translate("This dialog allows you to copy over the contents of this database to a new "
                                    "database, which can either be a local database file, or an empty SQL database."),
                          this);
  note->setWordWrap(true);

  auto* target = new QGroupBox(Translate("Target"), this);
  // Both radio buttons have the same parent, which is what makes Qt treat them as mutually
  // exclusive. Moving one into another container would allow both to be checked.
  rbSQLite = new QRadioButton(Translate("Local database file (SQLite):"), target);
  rbSQLite->setChecked(true);
  edFilename = new QLineEdit(target);
  auto* browse = new QPushButton(QStringLiteral("..."), target);
  rbNetworked = new QRadioButton(Translate("SQL database"), target);
  edHost = new QLineEdit(target);
  edDatabase = new QLineEdit(target);
  edUser = new QLineEdit(target);
  edPassword = new QLineEdit(target);
  edPassword->setEchoMode(QLineEdit::Password);
  cbDatabaseType = new QComboBox(target);
  // These texts are passed on unchanged as the target's Type, so unlike the captions they must not
  // be translated.
  cbDatabaseType->addItems({QStringLiteral("pg"), QStringLiteral("mssql"), QStringLiteral("mysql")});
  edExtraOptions = new QLineEdit(target);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(edFilename, 1);
  fileRow->addWidget(browse);
  auto* server = new QFormLayout;
  server->addRow(Translate("Hostname:"), edHost);
  server->addRow(Translate("Database:"), edDatabase);
  server->addRow(Translate("User:"), edUser);
  server->addRow(Translate("Password:"), edPassword);
  server->addRow(Translate("Type:"), cbDatabaseType);
  server->addRow(Translate("Options:"), edExtraOptions);
  auto* targetLayout = new QVBoxLayout(target);
  targetLayout->addWidget(rbSQLite);
  targetLayout->addLayout(fileRow);
  targetLayout->addWidget(rbNetworked);
  targetLayout->addLayout(server);

  auto* options = new QGroupBox(Translate("Options"), this);
  cbIncludePlaylists = new QCheckBox(Translate("Include playlists"), options);
  cbIncludePlaylists->setChecked(true);
  cbLimitPlaylists = new QCheckBox(Translate("But not older than"), options);
  dtpPlaylistsLimit = NewLimitEdit(options);
  cbIncludeHistory = new QCheckBox(Translate("Include playback history"), options);
  cbIncludeHistory->setChecked(true);
  cbLimitHistory = new QCheckBox(Translate("But not older than"), options);
  dtpHistoryLimit = NewLimitEdit(options);
  cbIncludeIcons = new QCheckBox(Translate("Include icons"), options);
  cbIncludeIcons->setChecked(true);
  cbChangeDatabaseID = new QCheckBox(Translate("Change Database ID to"), options);
  // A fresh ID is already filled in here, ahead of the textChanged connection, so the change box
  // stays unticked until the text is altered.
  edDatabaseID = new QLineEdit(CreateGUIDString(), options);
  acNewDatabaseID = edDatabaseID->addAction(style()->standardIcon(QStyle::SP_BrowserReload), QLineEdit::TrailingPosition);
  acNewDatabaseID->setToolTip(Translate("New database ID"));
  auto* optionsLayout = new QGridLayout(options);
  optionsLayout->addWidget(cbIncludePlaylists, 0, 0);
  optionsLayout->addWidget(cbLimitPlaylists, 0, 1);
  optionsLayout->addWidget(dtpPlaylistsLimit, 0, 2);
  optionsLayout->addWidget(cbIncludeHistory, 1, 0);
  optionsLayout->addWidget(cbLimitHistory, 1, 1);
  optionsLayout->addWidget(dtpHistoryLimit, 1, 2);
  optionsLayout->addWidget(cbIncludeIcons, 2, 0);
  optionsLayout->addWidget(cbChangeDatabaseID, 3, 0);
  optionsLayout->addWidget(edDatabaseID, 3, 1, 1, 2);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TDBAdminDumpForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TDBAdminDumpForm::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note);
  layout->addWidget(target);
  layout->addWidget(options);
  layout->addStretch(1);
  layout->addWidget(buttons);

  // What the user touches ticks what it belongs to.
  connect(dtpPlaylistsLimit, &QDateEdit::dateChanged, cbLimitPlaylists, [this] { cbLimitPlaylists->setChecked(true); });
  connect(dtpHistoryLimit, &QDateEdit::dateChanged, cbLimitHistory, [this] { cbLimitHistory->setChecked(true); });
  connect(edDatabaseID, &QLineEdit::textChanged, cbChangeDatabaseID, [this] { cbChangeDatabaseID->setChecked(true); });
  connect(edFilename, &QLineEdit::textChanged, rbSQLite, [this] { rbSQLite->setChecked(true); });
  // setText emits textChanged, so generating an ID also ticks the change box through the
  // connection above. BrowseFilename relies on the same effect to select the SQLite target.
  connect(acNewDatabaseID, &QAction::triggered, edDatabaseID, [this] { edDatabaseID->setText(CreateGUIDString()); });
  connect(browse, &QPushButton::clicked, this, ShowingErrors([this] { BrowseFilename(); }));
  // The target file is what every clone needs first.
  edFilename->setFocus();
}

// Cancelling leaves the file name as it was. The default suffix applies to names entered in the
// file dialog, so "backup" comes back as "backup.trdb"; text typed straight into the edit is used
// as it stands.
void TDBAdminDumpForm::BrowseFilename() {
  QFileDialog dialog(this, Translate("Dump Database to Local Database File"), edFilename->text(),
                     Translate("Database Files (*.trdb)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("trdb"));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    edFilename->setText(dialog.selectedFiles().constFirst());
}

// The structure is filled by position: type, host, database, user, password, options. For SQLite
// the file name travels in the database position and the server fields stay empty, even if the
// user filled them in.
bool TDBAdminDumpForm::GetTarget(TDBCloneTarget& oTarget) const {
  if (rbSQLite->isChecked()) {
    oTarget = {QStringLiteral("sqlite"), {}, edFilename->text(), {}, {}, {}};
    return true;
  }
  if (!rbNetworked->isChecked()) return false;
  oTarget = {cbDatabaseType->currentText(), edHost->text(),     edDatabase->text(),
             edUser->text(),               edPassword->text(), edExtraOptions->text()};
  return true;
}

// The limits are read even when their include box is off. NewDatabaseID keeps its default unless
// the change box is ticked, although the edit always starts with an ID in it.
TDBCloneOptions TDBAdminDumpForm::GetOptions() const {
  TDBCloneOptions options;
  options.CopyIcons = cbIncludeIcons->isChecked();
  options.CopyPlaylists = cbIncludePlaylists->isChecked();
  options.PlaylistsFrom = LimitOf(*cbLimitPlaylists, *dtpPlaylistsLimit);
  options.CopyLog = cbIncludeHistory->isChecked();
  options.LogFrom = LimitOf(*cbLimitHistory, *dtpHistoryLimit);
  if (cbChangeDatabaseID->isChecked()) options.NewDatabaseID = edDatabaseID->text();
  return options;
}

// ShowingErrors returns a callable, invoked at once by the trailing parentheses. An early return
// leaves just the lambda, so the dialog stays open with its entries intact.
void TDBAdminDumpForm::accept() {
  ShowingErrors([this] {
    if (!ConfirmYesNo(Translate("This will override all data in the target database. Do you really want to continue?")))
      return;
    TDBCloneTarget target;
    if (!GetTarget(target)) return;
    // The check covers the file target alone; server fields go to CloneDatabase as entered.
    if (target.Type == QLatin1String("sqlite") && target.Database.isEmpty()) {
      ShowMessage(Translate("Please select an output file first."));
      return;
    }
    // The base accept() must stay behind this call: an exception from the copy skips it, and the
    // dialog remains open for another try.
    CloneDatabase(fDatabase, target, GetOptions(), MakeRef<TProgressFormWrapper>(Instance(), false));
    TBaseDBForm::accept();
  })();
}
