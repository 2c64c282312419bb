/*
 * Runs a backup or a restore from one button each. A click goes through ChooseArchive, and an
 * empty path ends the action there; any other path goes on to BackupTo or RestoreFrom, which pass
 * it to the archive functions together with the instance's root folder. The page keeps no state
 * between clicks, so the path travels only as an argument. The two public methods show no file
 * dialog and can be called with a path from elsewhere.
 */
#include "modules/CoreGUI/ConfigPages/TBackupRestoreConfigPageForm.h"

#include "modules/CoreGUI/ConfigPages/ConfigArchive.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/FileDialogFilters.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Caption and pattern alternate, separated by "|". Untranslated, the text is "Zip files
// (*.zip)|*.zip|Any file|*.*", which makes two filters once DialogFilterToNameFilters has split it
// up for Qt.
QString ArchiveFilter() {
  return Translate("Zip files (*.zip)") + QStringLiteral("|*.zip|") + Translate("Any file") + QStringLiteral("|*.*");
}

QGroupBox* NewActionGroup(const QString& iCaption, const QString& iText, QPushButton* iButton, QWidget* iParent) {
  auto* group = new QGroupBox(iCaption, iParent);
  auto* text = new QLabel(iText, group);
  text->setWordWrap(true);
  // The constructor creates the button without a parent, so the group becomes its owner here and
  // deletes it along with itself.
  iButton->setParent(group);
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(text);
  layout->addWidget(iButton, 0, Qt::AlignLeft);
  return group;
}

// The archive chosen in a file dialog of that title, or an empty text when cancelled.
QString ChooseArchive(QWidget* iParent, const QString& iTitle, QFileDialog::AcceptMode iMode,
                      const QString& iProposed) {
  QFileDialog dialog(iParent, iTitle);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(iMode);
  // Saving has to accept a name that does not exist yet, while opening accepts only a file that is
  // already there.
  dialog.setFileMode(iMode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Completes a name typed without an extension: "mybackup" is returned as "mybackup.zip".
  dialog.setDefaultSuffix(QStringLiteral("zip"));
  dialog.setNameFilters(DialogFilterToNameFilters(ArchiveFilter()));
  // Only the backup proposes a name; the restore passes an empty text and the dialog opens with no
  // file selected.
  if (!iProposed.isEmpty()) dialog.selectFile(iProposed);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  // Both file modes allow a single selection, so the first entry is the whole answer.
  return dialog.selectedFiles().constFirst();
}

}  // namespace

const TConfigPageFormClass& TBackupRestoreConfigPageForm::FormClassInfo() {
  // The static local is built on the first call and lives until the program ends, so the returned
  // reference stays valid and later calls get the same object.
  static const auto info = TConfigPageFormClass::Declare<TBackupRestoreConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TBackupRestoreConfigPageForm"), {ClassIDAttribute(QStringLiteral("BackupRestoreConfigPage"))});
  return info;
}

// A backslash separates the levels of the path; the slash in "Backup/Restore" belongs to the
// caption of the second level.
QString TBackupRestoreConfigPageForm::GetPath() {
  return Translate("Advanced") + QLatin1Char('\\') + Translate("Backup/Restore");
}

// The base constructor runs first and supplies pnlMain, which the layout and both groups are
// attached to.
TBackupRestoreConfigPageForm::TBackupRestoreConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                           const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance),
      btnBackup(new QPushButton(Translate("Backup Configuration"))),
      btnRestore(new QPushButton(Translate("Restore Configuration"))) {
  btnBackup->setObjectName(QStringLiteral("btnBackup"));
  btnRestore->setObjectName(QStringLiteral("btnRestore"));
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(NewActionGroup(Translate("Backup Configuration"),
                                   Translate("This will export all configuration files to a ZIP file."), btnBackup,
                                   pnlMain));
  layout->addWidget(NewActionGroup(Translate("Restore Configuration"),
                                   Translate("This will restore a previously backed up configuration from a ZIP file."),
                                   btnRestore, pnlMain));
  // The stretch takes up the spare height, which keeps both groups at the top of the page.
  layout->addStretch();
  connect(btnBackup, &QPushButton::clicked, this, ShowingErrors([this] { btnBackupClick(); }));
  connect(btnRestore, &QPushButton::clicked, this, ShowingErrors([this] { btnRestoreClick(); }));
}

QString TBackupRestoreConfigPageForm::ProposedArchiveName(const QDateTime& iNow) {
  // The stamp has a fixed width of 14 digits with the year first and a 24-hour clock, so sorting
  // archives by name also sorts them by time. A backup made at 14:07:09 gets a name ending in
  // "140709.zip".
  return FormatText(QStringLiteral("config-%s.zip"), {iNow.toString(QStringLiteral("yyyyMMddHHmmss"))});
}

// Asks nothing itself: the question about replacing an existing file comes from the save dialog,
// so a direct caller has to settle that beforehand.
void TBackupRestoreConfigPageForm::BackupTo(const QString& iArchive) {
  WriteConfigArchive(Instance()->GetRootFolder(), iArchive);
}

void TBackupRestoreConfigPageForm::RestoreFrom(const QString& iArchive) {
  // The native separators are for the message alone; the extraction below gets the path as it was
  // passed in. Any answer but Yes returns before a file is touched.
  if (!ConfirmYesNo(FormatText(Translate("Are you sure that you want to import the configuration from %s? This will "
                                         "overwrite the current configuration."),
                               {QDir::toNativeSeparators(iArchive)})))
    return;
  // An exception from the extraction leaves the method here, so neither the success message nor
  // the request to close follows a failed restore.
  ExtractConfigArchive(iArchive, Instance()->GetRootFolder());
  ShowMessage(Translate("Configuration files have been imported successfully. Please restart this application in "
                        "order to review the new configuration."));
  DoCloseConfig();
}

void TBackupRestoreConfigPageForm::btnBackupClick() {
  // The time is taken before the dialog opens, so the proposed name tells when the button was
  // clicked, not when the file was written.
  const QString archive = ChooseArchive(this, Translate("Backup Configuration"), QFileDialog::AcceptSave,
                                        ProposedArchiveName(QDateTime::currentDateTime()));
  if (!archive.isEmpty()) BackupTo(archive);
}

void TBackupRestoreConfigPageForm::btnRestoreClick() {
  const QString archive = ChooseArchive(this, Translate("Restore Configuration"), QFileDialog::AcceptOpen, {});
  if (!archive.isEmpty()) RestoreFrom(archive);
}
