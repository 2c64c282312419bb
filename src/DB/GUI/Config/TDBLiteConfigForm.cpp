/*
 * Edits the settings of a library kept in one SQLite file and works on that file directly. DoLoad
 * and DoSave carry the filename and synchronous mode between the IDBConnectionLite object and the
 * controls, while opening, creating, upgrading, converting and VACUUM act at once, without waiting
 * for OK. The shared state is edFilename: OpenSQLConnection, the upgrade and the converter take
 * the path from there and not from the object. A newly chosen file is entered there only after it
 * was opened, built or converted, so a failure keeps the previous choice.
 */
#include "DB/GUI/Config/TDBLiteConfigForm.h"

#include "DB/GUI/Config/TDBLiteUnicodeConverterForm.h"

#include "DB/SQL/DBSetupProcedures.h"
#include "DB/SQL/ILocalDBConnection.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace {

// The synchronous mode setup and maintenance work with, whatever the connection uses on air.
const QString kWorkSynchronousMode = QStringLiteral("FULL");

// SQLite creates a missing file here. CreateNewDatabase relies on that, while callers that need an
// existing library test isFile first.
Ref<ISQLConnection> OpenLibraryFile(const QString& iFilename, const QString& iExtraOptions) {
  const Ref<ISQLConnection> connection =
      TDBConnectionLite::CreateConnection(iFilename, kWorkSynchronousMode, iExtraOptions);
  // SQLite keeps this setting per connection and not in the file, so it has to be given on each
  // open. With it off, statements can rebuild or empty tables without foreign key checks or
  // cascades.
  connection->PrepareStatement(QStringLiteral("PRAGMA foreign_keys=OFF"))->ExecuteUpdatePrepared();
  return connection;
}

// Gives one spelling per file, so that paths can be compared as text. canonicalFilePath resolves
// links and ".." but is empty for a file that does not exist, such as a library still to be
// created; the absolute path then stands in.
QString CanonicalOrAbsolute(const QString& iFilename) {
  const QFileInfo info(iFilename);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// Replaces iTarget by iSource in one step, so that the target is never missing or half written.
void ReplaceFile(const QString& iSource, const QString& iTarget) {
  std::error_code error;
  // An existing target is replaced, but a rename cannot cross file systems, so iSource has to lie
  // on the same one. CreateNewDatabase builds in the target's own folder for this.
  std::filesystem::rename(iSource.toStdString(), iTarget.toStdString(), error);
  if (error)
    throw EMessage(FormatText(QStringLiteral("%s: %s"), {iTarget, QString::fromStdString(error.message())}));
}

// A journal left beside the old file would be applied to the new one.
void RemoveJournals(const QString& iFilename) {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) QFile::remove(iFilename + QLatin1String(suffix));
}

}  // namespace

const TConfigFormClass& TDBLiteConfigForm::FormClassInfo() {
  // Made on the first call and kept, so the reference stays valid for the base class. DoLoad and
  // DoSave count on the object supporting the interface named here.
  static const auto info = TConfigFormClass::Declare<TDBLiteConfigForm, TBaseLocalDBConfigForm>(
      QStringLiteral("TDBLiteConfigForm"), {SupportsObjectAttribute<IDBConnectionLite>()});
  return info;
}

TDBLiteConfigForm::TDBLiteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                     const Ref<IInstanceData>& iInstance)
    : TBaseLocalDBConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance, QStringLiteral("sqlite")) {
  QGroupBox* performance = InsertTopGroup(tsConnection, Translate("Performance"));
  cbSynchronousMode = new QComboBox(performance);
  cbSynchronousMode->setObjectName(QStringLiteral("cbSynchronousMode"));
  // The empty first entry lets the mode be left unset. setCurrentText in DoLoad ignores a text
  // missing from this fixed list, so a further mode must be added here to be shown.
  cbSynchronousMode->addItems({QString(), QStringLiteral("OFF"), QStringLiteral("NORMAL"), QStringLiteral("FULL")});
  (new QFormLayout(performance))->addRow(Translate("Synchronous Mode:"), cbSynchronousMode);

  gbDatabaseFile = InsertTopGroup(tsConnection, Translate("Database File"));
  edFilename = new QLineEdit(gbDatabaseFile);
  edFilename->setObjectName(QStringLiteral("edFilename"));
  edFilename->setReadOnly(true);
  btnSelectFilename = new QPushButton(Translate("Open existing database..."), gbDatabaseFile);
  btnSelectFilename->setObjectName(QStringLiteral("btnSelectFilename"));
  btnNew = new QPushButton(Translate("Create new database..."), gbDatabaseFile);
  btnNew->setObjectName(QStringLiteral("btnNew"));
  auto* file = new QVBoxLayout(gbDatabaseFile);
  auto* note = new QLabel(Translate("In local mode, all data is saved in a single file. You can either choose an "
                                    "existing database file or create a new one."),
                          gbDatabaseFile);
  note->setWordWrap(true);
  file->addWidget(note);
  auto* fileRow = new QFormLayout;
  fileRow->addRow(Translate("Filename:"), edFilename);
  file->addLayout(fileRow);
  auto* fileButtons = new QHBoxLayout;
  fileButtons->addWidget(btnSelectFilename);
  fileButtons->addWidget(btnNew);
  fileButtons->addStretch();
  file->addLayout(fileButtons);

  // AddPageGroup sets this pointer to the new group's layout, so it can be used only after the
  // call.
  QVBoxLayout* unicode = nullptr;
  QGroupBox* unicodeGroup = AddPageGroup(tsUpgrade, Translate("Unicode Conversion"), unicode);
  auto* unicodeNote = new QLabel(Translate("Database files created with version 4.3 or below (*.db) must be "
                                           "converted to Unicode format (*.trdb) in order to be used with this "
                                           "program version."),
                                 unicodeGroup);
  unicodeNote->setWordWrap(true);
  unicode->addWidget(unicodeNote);
  btnConvertToUnicode = new QPushButton(Translate("Convert to Unicode (*.trdb)"), unicodeGroup);
  btnConvertToUnicode->setObjectName(QStringLiteral("btnConvertToUnicode"));
  unicode->addWidget(btnConvertToUnicode, 0, Qt::AlignLeft);

  QVBoxLayout* vacuum = nullptr;
  QGroupBox* vacuumGroup = InsertTopGroup(tsMaintenance, QStringLiteral("VACUUM"));
  vacuum = new QVBoxLayout(vacuumGroup);
  vacuum->addWidget(new QLabel(Translate("Free up space occupied by deleted records."), vacuumGroup));
  btnVacuum = new QPushButton(Translate("Perform now"), vacuumGroup);
  btnVacuum->setObjectName(QStringLiteral("btnVacuum"));
  vacuum->addWidget(btnVacuum, 0, Qt::AlignLeft);

  btnOk->setEnabled(false);
  // Any chosen file without the extension trdb can be converted, whatever the case of its letters:
  // lib.db enables the button, lib.TRDB and an empty field disable it.
  connect(edFilename, &QLineEdit::textChanged, this, [this](const QString& iText) {
    btnConvertToUnicode->setEnabled(!iText.isEmpty() && QFileInfo(iText).suffix().toLower() != u"trdb");
  });
  // textChanged comes only when the text really changes, so a field that stays empty never runs
  // the handler above and the first state is set here.
  btnConvertToUnicode->setEnabled(false);
  connect(btnSelectFilename, &QPushButton::clicked, this, ShowingErrors([this] { btnSelectFilenameClick(); }));
  connect(btnNew, &QPushButton::clicked, this, ShowingErrors([this] { btnNewClick(); }));
  connect(btnConvertToUnicode, &QPushButton::clicked, this, ShowingErrors([this] { btnConvertToUnicodeClick(); }));
  connect(btnVacuum, &QPushButton::clicked, this,
          ShowingErrors([this] { PerformMaintenance(QStringLiteral("VACUUM"), {}); }));
}

// Opens the file now shown in the dialog, which can differ from the one in the object until OK.
// The flag is ignored: both of its values get the same connection.
Ref<ISQLConnection> TDBLiteConfigForm::OpenSQLConnection(bool) {
  if (edFilename->text().isEmpty()) throw EMessage(Translate("Please select a database file first."));
  // SQLite would make an empty database of a missing file and report a missing schema instead.
  if (!QFileInfo(edFilename->text()).isFile())
    throw EMessage(FormatText(Translate("File not found: %s"), {edFilename->text()}));
  return OpenLibraryFile(edFilename->text(), edExtraConnectionOptions->text());
}

void TDBLiteConfigForm::DoLoad() {
  TBaseLocalDBConfigForm::DoLoad();
  const Ref<IDBConnectionLite> connection = Supports<IDBConnectionLite>(Object());
  edFilename->setText(connection->GetFilename());
  cbSynchronousMode->setCurrentText(connection->GetSynchronousMode());
  btnOk->setEnabled(!edFilename->text().isEmpty());
  ShowFormatWarning();
}

// Stores the choice in the object. A file already created, upgraded or converted stays so even if
// the dialog is left without OK.
void TDBLiteConfigForm::DoSave() {
  TBaseLocalDBConfigForm::DoSave();
  const Ref<IDBConnectionLite> connection = Supports<IDBConnectionLite>(Object());
  connection->SetFilename(edFilename->text());
  connection->SetSynchronousMode(cbSynchronousMode->currentText());
}

void TDBLiteConfigForm::SetFilename(const QString& iFilename) {
  edFilename->setText(iFilename);
  btnOk->setEnabled(!iFilename.isEmpty());
}

void TDBLiteConfigForm::ShowFormatWarning() {
  // An empty field has an empty suffix and gives no warning, so DoLoad can call this for a library
  // that has no file yet.
  if (QFileInfo(edFilename->text()).suffix().toLower() != u"db") return;
  ShowMessage(Translate("Warning: Please perform a Unicode conversion on the Upgrade tab in order to use this "
                        "database file with this program version."));
}

void TDBLiteConfigForm::ShowNetworkWarning() {
  const QString filename = QFileInfo(edFilename->text()).absoluteFilePath();
  const QByteArray type = QStorageInfo(QFileInfo(filename).absolutePath()).fileSystemType();
  // A share can show in the path or only in the mount: //server/music/lib.trdb is caught by its
  // prefix, /mnt/music/lib.trdb on an nfs4 mount by the type, since the prefix test takes nfs and
  // nfs4 alike. The result is only a warning and blocks nothing.
  const bool onShare = filename.startsWith(QStringLiteral("//")) || filename.startsWith(QStringLiteral("\\\\")) ||
                       type.startsWith("nfs") || type == "cifs" || type.startsWith("smb") || type == "fuse.sshfs";
  if (!onShare) return;
  ShowMessage(Translate("The database file appears to be located on a network share. This may lead to data "
                        "corruption. It is generally recommended to store the database file on the local hard "
                        "drive."));
}

void TDBLiteConfigForm::btnSelectFilenameClick() {
  QFileDialog dialog(this, Translate("Select Database File"), edFilename->text());
  dialog.setObjectName(QStringLiteral("odSelect"));
  dialog.setNameFilters({Translate("All supported files") + QStringLiteral(" (*.trdb *.db)"),
                         Translate("Database Files") + QStringLiteral(" (*.trdb)"),
                         Translate("Database Files (v4.3 and below)") + QStringLiteral(" (*.db)"),
                         Translate("Any file") + QStringLiteral(" (*)")});
  dialog.setDefaultSuffix(QStringLiteral("db"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  OpenExistingDatabase(dialog.selectedFiles().first());
}

// Reads the database ID before changing any field, so a file that cannot be opened or has no ID
// throws and leaves the old filename and ID together in the dialog.
void TDBLiteConfigForm::OpenExistingDatabase(const QString& iFilename) {
  if (!QFileInfo(iFilename).isFile()) throw EMessage(FormatText(Translate("File not found: %s"), {iFilename}));
  QString id;
  {
    // The block drops the result set and the connection before the warnings below, which wait for
    // the user, so they do not keep the file open.
    const Ref<ISQLConnection> connection = OpenLibraryFile(iFilename, edExtraConnectionOptions->text());
    const Ref<ISQLResultSet> row =
        connection->PrepareStatement(QStringLiteral("SELECT value FROM config WHERE name='dbid'"))
            ->ExecuteQueryPrepared();
    if (!row->First()) throw EMessage(Translate("Database ID not found in config table."));
    id = row->GetString(1);
  }
  edDatabaseID->setText(id);
  SetFilename(iFilename);
  ShowNetworkWarning();
  ShowFormatWarning();
}

void TDBLiteConfigForm::btnNewClick() {
  QFileDialog dialog(this, Translate("Create New Database Instance"),
                     QDir(Instance()->GetRootFolder()).filePath(QStringLiteral("database.trdb")));
  dialog.setObjectName(QStringLiteral("sdNewInstance"));
  dialog.setNameFilter(Translate("Database Files") + QStringLiteral(" (*.trdb)"));
  dialog.setDefaultSuffix(QStringLiteral("trdb"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // CreateNewDatabase replaces an existing file without asking; the question is left to the save
  // dialog, which confirms an overwrite by default.
  CreateNewDatabase(dialog.selectedFiles().first());
}

void TDBLiteConfigForm::RequireFileNotInUse(const QString& iFilename) {
  const Ref<IDatabaseList> databases = Instance()->GetDatabases();
  if (!databases) return;
  const QString file = CanonicalOrAbsolute(iFilename);
  for (int i = 0; i < databases->GetCount(); ++i) {
    const Ref<IDBConnectionLite> library = Supports<IDBConnectionLite>(databases->GetItem(i));
    // Libraries of another kind give null from Supports and are passed over. A disconnected
    // library does not block its file either.
    if (!library || library->GetState() == dsDisconnected) continue;
    if (CanonicalOrAbsolute(library->GetFilename()) == file)
      throw EMessage(FormatText(Translate("%s is in use by a connected database."), {iFilename}));
  }
}

void TDBLiteConfigForm::CreateNewDatabase(const QString& iFilename) {
  // The later steps share this one path: /data/x/../lib.trdb becomes /data/lib.trdb and is built
  // as /data/lib.trdb.new.
  const QString filename = QDir::cleanPath(QFileInfo(iFilename).absoluteFilePath());
  RequireFileNotInUse(filename);
  // The new library is made beside its place and takes it only when complete: a failed setup
  // leaves the file that was there as it was.
  const QString building = filename + QStringLiteral(".new");
  // A run that was broken off can have left this file, and setup would then meet its tables
  // instead of an empty database.
  QFile::remove(building);
  RemoveJournals(building);
  TDBSetupResult result;
  try {
    // Local to the try block, so this reference is gone before the rename and, after an error,
    // before the handler deletes the file. Windows generally refuses to rename or delete a file
    // that is still open.
    const Ref<ISQLConnection> connection = OpenLibraryFile(building, edExtraConnectionOptions->text());
    result = RunDBSetup(*connection, fDBType);
  } catch (...) {
    QFile::remove(building);
    RemoveJournals(building);
    throw;
  }
  // Comes before the rename, since in the other order the new library would for a moment stand
  // beside the old journals.
  RemoveJournals(filename);
  ReplaceFile(building, filename);
  SetFilename(filename);
  ShowNetworkWarning();
  edDatabaseID->setText(result.DatabaseID);
  ShowMessage(result.Message);
}

void TDBLiteConfigForm::btnUpgradeUpgradeClick() {
  const QString filename = edFilename->text();
  if (filename.isEmpty()) throw EMessage(Translate("Please select a database file first."));
  // Answering no goes on to the upgrade without a copy; a copy that was wanted but failed cancels
  // it.
  if (ConfirmYesNo(Translate("Create a backup copy of the database file before upgrade?"), true)) {
    // With lib.trdb and a label showing 12, the backup is lib.trdb.12, written first as
    // lib.trdb.12.part. The name is made before the base class upgrades, while the label still
    // shows the old version.
    const QString backup = filename + u'.' + lblUpgradeCurrent->text();
    // Copied beside the backup first, so that an older backup is replaced only by a whole copy.
    const QString copying = backup + QStringLiteral(".part");
    // QFile::copy refuses an existing target, so a leftover part file would make the new copy
    // fail.
    QFile::remove(copying);
    bool copied = QFile::copy(filename, copying);
    if (copied) {
      std::error_code error;
      std::filesystem::rename(copying.toStdString(), backup.toStdString(), error);
      copied = !error;
    }
    if (!copied) {
      QFile::remove(copying);
      ShowMessage(FormatText(Translate("Error copying \"%s\" to \"%s\". Upgrade canceled."), {filename, backup}));
      return;
    }
    ShowMessage(FormatText(Translate("Database file backup saved to \"%s\"."), {backup}));
  }
  TBaseLocalDBConfigForm::btnUpgradeUpgradeClick();
}

void TDBLiteConfigForm::btnConvertToUnicodeClick() {
  TDBLiteUnicodeConverterForm converter(this);
  converter.SetInputFilename(edFilename->text());
  if (converter.exec() != QDialog::Accepted) return;
  // Through textChanged the new name also disables the convert button, as it now ends in trdb.
  SetFilename(converter.GetOutputFilename());
}
