/*
 * Offers the data folders of other program versions and copies the configuration files of the
 * chosen one over the current ones. The folder edit is the single source of the choice: the list
 * and the folder dialog both write into it, and the import reads only from it. An import confirms,
 * collects the relative file names, has the configuration release its files, copies one file after
 * another and then closes the configuration. The file names are relative so that the same name can
 * be appended to both the source and the target folder.
 */
#include "GUI/Config/TUpgradeConfigPageForm.h"

#include "GUI/MessageDialogs.h"
#include "GUI/TProgressForm.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/EAbort.h"
#include "Classes/Base/FileSystem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/UserFolders.h"
#include "Classes/Config/ConfigValueCodec.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Config/TMemIniFile.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Tools/FileTools.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Expects a path relative to the data folder with "/" between folders. The first test compares
// seven characters, the length of "config/", so files in deeper folders such as "config/a/b.ini"
// pass as well.
bool IsUpgradeFile(const QString& iRelativePath) {
  static const QRegularExpression playlists(QStringLiteral("^standard\\d+.tr[pe]$"));
  return iRelativePath.left(7) == QLatin1String("config/") ||
         iRelativePath == QLatin1String("standard.trt") || playlists.match(iRelativePath).hasMatch();
}

// The single-file databases of the source's database list, relative to the source.
QStringList UpgradeDatabaseFiles(const QString& iSourceFolder) {
  // The folder must already end in a delimiter, because the file name is appended directly.
  const TMemIniFile databases(iSourceFolder + QStringLiteral("config/database.ini"));
  QStringList files;
  // Sections are read as Database0, Database1 and so on until one has no type, so a gap ends the
  // list: with Database0 and Database2 only the first is seen.
  for (int i = 0;; ++i) {
    const QString section = QStringLiteral("Database%1").arg(i);
    bool found = false;
    const QString type = DecodeConfigValue(databases.ReadRaw(section, QStringLiteral("Type"), found));
    if (type.isEmpty()) break;
    const QString fileName =
        ToNativePath(DecodeConfigValue(databases.ReadRaw(section, QStringLiteral("Filename"), found)));
    // Only files below the data folder can be carried over by relative name:
    // "$DATAFOLDER/music.db" gives "music.db", while a database stored elsewhere is left out.
    // Whether the file exists is not checked here.
    const QString prefix = QStringLiteral("$DATAFOLDER/");
    if (type == QLatin1String("TrevalonDBLite") && fileName.startsWith(prefix))
      files.append(fileName.mid(prefix.size()));
  }
  return files;
}

// Creates the target's folder first, since a relative name may lie in a subfolder that the target
// does not have yet; mkpath also succeeds when the folder already exists. Failures are raised,
// which lets the import loop ask the user what to do.
void CopyUpgradeFile(const QString& iSource, const QString& iTarget) {
  if (!QDir().mkpath(QFileInfo(iTarget).absolutePath()))
    throw Exception(FormatText(Translate("Unable to create folder %s"), {QFileInfo(iTarget).absolutePath()}));
  CopyFileOrRaise(iSource, iTarget, true);
}

}  // namespace

const TConfigPageFormClass& TUpgradeConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TUpgradeConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TUpgradeConfigPageForm"), {ClassIDAttribute(QStringLiteral("UpgradeConfigPage"))});
  return info;
}

// The backslash separates the levels of the page path, and each level is translated on its own.
QString TUpgradeConfigPageForm::GetPath() {
  return Translate("Advanced") + QLatin1Char('\\') + Translate("Upgrade");
}

TUpgradeConfigPageForm::TUpgradeConfigPageForm(QWidget* iOwner, bool iRuntime,
                                               const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  lblUpgradeInfo = new QLabel(
      Translate(
          "If you have an older version of the software installed, you can import the existing configuration "
          "into this new version. Please select the source version from the list below, or click the button "
          "to manually choose a source configuration folder."),
      pnlMain);
  lblUpgradeInfo->setObjectName(QStringLiteral("lblUpgradeInfo"));
  lblUpgradeInfo->setWordWrap(true);
  lvOldVersions = new QTreeWidget(pnlMain);
  lvOldVersions->setObjectName(QStringLiteral("lvOldVersions"));
  lvOldVersions->setHeaderLabels({Translate("Version"), Translate("Data Folder")});
  lvOldVersions->setRootIsDecorated(false);
  lvOldVersions->setSelectionBehavior(QAbstractItemView::SelectRows);
  Panel2 = new QWidget(pnlMain);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Label5 = new QLabel(Translate("Upgrade source:"), Panel2);
  edUpgradeFolder = new QLineEdit(Panel2);
  edUpgradeFolder->setObjectName(QStringLiteral("edUpgradeFolder"));
  btnUpgradeSourceSelect = new QPushButton(QStringLiteral("..."), Panel2);
  btnUpgradeSourceSelect->setObjectName(QStringLiteral("btnUpgradeSourceSelect"));
  btnUpgradeStart = new QPushButton(Translate("Import configuration"), pnlMain);
  btnUpgradeStart->setObjectName(QStringLiteral("btnUpgradeStart"));
  // The folder edit starts empty, so there is nothing to import until edUpgradeFolderChange sees
  // text.
  btnUpgradeStart->setEnabled(false);
  auto* source = new QHBoxLayout(Panel2);
  source->setContentsMargins(0, 0, 0, 0);
  source->addWidget(Label5);
  source->addWidget(edUpgradeFolder, 1);
  source->addWidget(btnUpgradeSourceSelect);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(lblUpgradeInfo);
  layout->addWidget(lvOldVersions, 1);
  layout->addWidget(Panel2);
  layout->addWidget(btnUpgradeStart, 0, Qt::AlignRight);
  connect(btnUpgradeSourceSelect, &QPushButton::clicked, this, [this] { btnUpgradeSourceSelectClick(); });
  connect(edUpgradeFolder, &QLineEdit::textChanged, this, [this] { edUpgradeFolderChange(); });
  connect(lvOldVersions, &QTreeWidget::itemSelectionChanged, this, [this] { lvOldVersionsSelectItem(); });
  connect(btnUpgradeStart, &QPushButton::clicked, this, [this] { btnUpgradeStartClick(); });
}

QList<QFileInfo> TUpgradeConfigPageForm::OlderVersionFolders(const QString& iRootFolder) {
  // Only the start of the folder name has to look like a version: "5.1" and "5.1.2 beta" match,
  // "5" and "backup" do not. Versions are not compared, so a newer one is listed too.
  static const QRegularExpression version(QStringLiteral("^\\d+\\.\\d+"));
  // Both paths are cleaned before they are compared, so a trailing or doubled separator does not
  // make the current folder look like another version.
  const QString root = QDir::cleanPath(iRootFolder);
  QList<QFileInfo> folders;
  // Where the program keeps its data by default (a folder per version), and the common folder.
  for (const QString& parent : {GetUserFolder(ufAppData), GetCommonAppDataFolder()}) {
    const QDir versions(QDir(parent).filePath(QStringLiteral("Trevalon")));
    // Folders are sorted as text within each parent, so "10.0" comes before "9.1", and those of
    // the user folder precede those of the common one. A folder without "config" is not offered.
    for (const QFileInfo& folder : versions.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
      if (version.match(folder.fileName()).hasMatch() && QDir::cleanPath(folder.absoluteFilePath()) != root &&
          QDir(folder.absoluteFilePath()).exists(QStringLiteral("config")))
        folders.append(folder);
  }
  return folders;
}

// Column 1 must hold the full path, because lvOldVersionsSelectItem copies it into the folder
// edit.
void TUpgradeConfigPageForm::RestorePosition() {
  TBaseConfigPageForm::RestorePosition();
  for (const QFileInfo& folder : OlderVersionFolders(Instance()->GetRootFolder())) {
    auto* item = new QTreeWidgetItem(lvOldVersions);
    item->setText(0, folder.fileName());
    item->setText(1, folder.absoluteFilePath());
  }
}

void TUpgradeConfigPageForm::btnUpgradeSourceSelectClick() {
  const QString folder = QFileDialog::getExistingDirectory(
      this, Translate("Source folder"), edUpgradeFolder->text(), QFileDialog::DontUseNativeDialog);
  // A cancelled dialog returns an empty string, and the folder entered before is then kept.
  if (!folder.isEmpty()) edUpgradeFolder->setText(folder);
}

void TUpgradeConfigPageForm::edUpgradeFolderChange() {
  btnUpgradeStart->setEnabled(!edUpgradeFolder->text().isEmpty());
}

void TUpgradeConfigPageForm::lvOldVersionsSelectItem() {
  const QList<QTreeWidgetItem*> selected = lvOldVersions->selectedItems();
  // Clearing the selection leaves the folder edit alone, so a path typed by hand is not lost.
  if (selected.isEmpty()) return;
  edUpgradeFolder->setText(selected.first()->text(1));
  btnUpgradeStart->setEnabled(true);
}

QStringList TUpgradeConfigPageForm::UpgradeFiles(const QString& iSourceFolder) {
  // The delimiter is added before the scan so that cutting source.size() characters from a found
  // path leaves "config/x.ini" and not "/config/x.ini", which IsUpgradeFile would reject.
  const QString source = IncludeTrailingPathDelimiterIfNotEmpty(iSourceFolder);
  QStringList files;
  const Ref<IStrings> found = ScanDirectory(source + QStringLiteral("*.*"), true);
  for (int i = 0; i < found->GetCount(); ++i)
    if (const QString relative = found->GetItem(i).mid(source.size()); IsUpgradeFile(relative))
      files.append(relative);
  // The databases are added separately because their names are free and only the source's own
  // database list knows them.
  return files + UpgradeDatabaseFiles(source);
}

void TUpgradeConfigPageForm::btnUpgradeStartClick() {
  const QString source = IncludeTrailingPathDelimiterIfNotEmpty(edUpgradeFolder->text());
  const QString target = IncludeTrailingPathDelimiterIfNotEmpty(Instance()->GetRootFolder());
  if (!ConfirmYesNo(
          QString::asprintf(Translate("Are you sure that you want to import the configuration from %s? "
                                      "This will overwrite the current configuration.")
                                .toUtf8()
                                .constData(),
                            qUtf8Printable(edUpgradeFolder->text()))))
    return;
  // The list is complete before anything is touched, so a declined question or a source without
  // matching files leaves the current configuration as it is.
  const QStringList files = UpgradeFiles(source);
  if (files.isEmpty()) {
    ShowMessage(Translate("Did not find any configuration files in the source folder."));
    return;
  }
  // Must come before the copying, which overwrites files of the running configuration.
  Instance()->GetConfig()->ReleaseAllFiles();
  {
    const auto progress =
        MakeRef<TProgressFormWrapper>(Instance(), true, files.size(), Translate("Copying files..."));
    progress->StartProgress();
    for (const QString& file : files) {
      progress->SetCurrentItem(file);
      // Repeats one file until it is copied or ignored. Retry leaves the flag false and so runs
      // the same copy again.
      for (bool copied = false; !copied;) {
        try {
          CopyUpgradeFile(source + file, target + file);
          copied = true;
        } catch (const Exception& error) {
          const TAbortRetryIgnore answer = progress->QueryAbortRetryIgnore(QString::asprintf(
              Translate("Error copying %s to %s: %s").toUtf8().constData(), qUtf8Printable(source + file),
              qUtf8Printable(target + file), qUtf8Printable(error.Message())));
          // Thrown from inside the handler, so it leaves both loops and the method. Files copied
          // up to then stay in place, and neither the final message nor the closing of the
          // configuration is reached.
          if (answer == ariAbort) throw EAbort();
          copied = answer == ariIgnore;
        }
      }
      // Ignored files count as a step too, which keeps the progress in line with files.size().
      progress->StepIt();
    }
    progress->StopProgress();
  }
  ShowMessage(
      Translate("Configuration files have been imported successfully. Please restart this application in "
                "order to review the new configuration."));
  DoCloseConfig();
}
