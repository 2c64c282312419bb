/*
 * Joins the importer's monitor thread to the window through the message queue. The importer calls
 * two sinks: one logs a line to the file and posts it, the other posts a refresh, and
 * DoProcessMessage turns these messages into updates of the log and the status list. Messages from
 * the observed folder list take the same way and hand the new list to the importer. The log file's
 * template is shared between the threads and guarded by fLogFileMutex. The constructor starts the
 * importer last, and the destructor stops it first.
 */
#include "modules/DBImporter/GUI/TDBImporterMainForm.h"

#include "modules/DBImporter/GUI/TDBImporterStatusModel.h"
#include "modules/DBImporter/GUI/TEditDBImporterFoldersForm.h"
#include "modules/DBImporter/DBImporterSettings.h"
#include "modules/DBImporter/IDBImporterFolder.h"
#include "modules/DBImporter/TDBImporter.h"
#include "modules/DBImporter/TDBImporterFolderList.h"

#include "GUI/Config/TabSheets.h"
#include "GUI/FileDialogFilters.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TPNGStore.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The form posts these two types itself; DoProcessMessage takes any other type as a change of the
// folder list.
const QString kLogMessage = QStringLiteral("DBIMPORTER_LOG");
const QString kRefreshMessage = QStringLiteral("DBIMPORTER_REFRESH");

}  // namespace

const TFormClass& TDBImporterMainForm::FormClassInfo() {
  static const auto info =
      TFormClass::Declare<TDBImporterMainForm, TBaseInstanceForm>(QStringLiteral("TDBImporterMainForm"), {});
  return info;
}

QIcon TDBImporterMainForm::ImporterIcon() {
  return QIcon(
      QPixmap::fromImage(PNGStore().GetPNG(QStringLiteral("mainicon_02"), 32, false, false, false)->GetImage()));
}

QString TDBImporterMainForm::Caption() {
  return FormatText(QStringLiteral("TrevalonDB %s"), {Translate("Auto Importer")});
}

TDBImporterMainForm::TDBImporterMainForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                         const Ref<IDBConnection>& iDatabase)
    : TTrayMainForm(FormClassInfo(), iOwner, iInstance, Translate("Exit Auto Importer?")),
      fDatabase(iDatabase) {
  setWindowFlags(Qt::Window);
  setWindowTitle(Caption());
  resize(620, 420);

  pcMain = new QTabWidget(this);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  tsStatus = InsertSheet(*pcMain, 0, QStringLiteral("tsStatus"), Translate("Status"));
  tsLog = InsertSheet(*pcMain, 1, QStringLiteral("tsLog"), Translate("Log"));
  tsFolders = InsertSheet(*pcMain, 2, QStringLiteral("tsFolders"), Translate("Monitored Folders"));
  (new QVBoxLayout(this))->addWidget(pcMain);

  fStatusModel = new TDBImporterStatusModel(this);
  lvStatus = new QTreeView(tsStatus);
  lvStatus->setObjectName(QStringLiteral("lvStatus"));
  lvStatus->setRootIsDecorated(false);
  lvStatus->setUniformRowHeights(true);
  lvStatus->setModel(fStatusModel);
  // The widths add up to 573 pixels, which fits the initial window width of 620.
  lvStatus->header()->resizeSection(TDBImporterStatusModel::kTimeColumn, 120);
  lvStatus->header()->resizeSection(TDBImporterStatusModel::kFilenameColumn, 253);
  lvStatus->header()->resizeSection(TDBImporterStatusModel::kStatusColumn, 200);
  (new QVBoxLayout(tsStatus))->addWidget(lvStatus);

  edLogFile = new QLineEdit(tsLog);
  edLogFile->setObjectName(QStringLiteral("edLogFile"));
  btnLogFile = new QPushButton(QStringLiteral("..."), tsLog);
  btnLogFile->setObjectName(QStringLiteral("btnLogFile"));
  btnLogFile->setAutoDefault(false);
  btnLogFile->setFixedWidth(btnLogFile->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 3);
  mmLog = new QPlainTextEdit(tsLog);
  mmLog->setObjectName(QStringLiteral("mmLog"));
  mmLog->setReadOnly(true);
  mmLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The document drops its oldest lines itself.
  mmLog->setMaximumBlockCount(kMaxLogLines);
  auto* logFileRow = new QHBoxLayout;
  logFileRow->addWidget(new QLabel(Translate("Log file:"), tsLog));
  logFileRow->addWidget(edLogFile, 1);
  logFileRow->addWidget(btnLogFile);
  auto* log = new QVBoxLayout(tsLog);
  log->addLayout(logFileRow);
  log->addWidget(mmLog, 1);

  CreateTray(ImporterIcon());

  fFolders = MakeRef<TDBImporterFolderList>(Instance());
  LoadDBImporterFolders(Instance(), fDatabase, *fFolders);
  fFolders->SetActive(true);
  fFoldersPage = static_cast<TEditDBImporterFoldersForm*>(
      TEditDBImporterFoldersForm::FormClassInfo().CreatePage(tsFolders, true, Instance()));
  // The page hands this pointer on as the data of the folder dialog, which casts it back to
  // IDBConnection*, so it must be of just that type.
  fFoldersPage->SetConfigData(fDatabase.Get());
  fFoldersPage->SetList(fFolders);
  (new QVBoxLayout(tsFolders))->addWidget(fFoldersPage);

  fLogFileTemplate = ReadDBImporterLogFile(Instance());
  edLogFile->setText(fLogFileTemplate);
  // textEdited comes for typing only, not for setText. Each keystroke is stored in the
  // configuration, but the file in use stays the same until the field is left, so half-typed names
  // create no files.
  connect(edLogFile, &QLineEdit::textEdited, this,
          ShowingErrors([this] { WriteDBImporterLogFile(Instance(), edLogFile->text()); }));
  connect(edLogFile, &QLineEdit::editingFinished, this, [this] {
    // The monitor thread reads the template while it writes a line; QString may not be read and
    // assigned at the same time without a lock.
    std::lock_guard lock(fLogFileMutex);
    fLogFileTemplate = edLogFile->text();
  });
  connect(btnLogFile, &QPushButton::clicked, this, ShowingErrors([this] { btnLogFileClick(); }));

  fImporter = std::make_unique<TDBImporter>(Instance(), fDatabase, [this](const QString& iText) { AddLogLine(iText); });
  fImporter->SetChangeSink([this] {
    // exchange returns the old value, so only the change that turns the flag from false to true
    // posts. Three changes before the window gets to the message give false, true, true and thus
    // one message.
    if (!fRefreshPosted.exchange(true))
      MessageQueue().EnqueueMessage(MakeRef<TBaseMessage>(kRefreshMessage, QVariantList{}, 0));
  });
  MessageQueue().BeginObserve(fFolders.Get());
  // Hands over the folders just loaded, since no change message announces them. It comes before
  // Start so that the first pass already has them.
  FoldersChanged();
  fImporter->Start();
}

TDBImporterMainForm::~TDBImporterMainForm() {
  // The file under way ends first: its outcome is logged (to the file) and shown no more.
  fImporter->Stop();
  MessageQueue().EndObserve(fFolders.Get());
  // An exception must not leave a destructor, as that would end the program; a failed save is
  // shown instead and the teardown goes on.
  try {
    SaveDBImporterFolders(Instance(), fDatabase, *fFolders);
    WriteDBImporterLogFile(Instance(), edLogFile->text());
  } catch (const std::exception& error) {
    ShowException(error);
  }
  fFolders->SetActive(false);
}

// The file is written on the calling thread and the widgets are left to the main thread. The lock
// covers both reading the template and appending, so lines from several threads do not mix.
void TDBImporterMainForm::AddLogLine(const QString& iText) {
  const QString line = DBImporterLogLine(Instance(), iText);
  QString error;
  {
    // The line is in the file before the window shows it.
    std::lock_guard lock(fLogFileMutex);
    error = AppendDBImporterLogLine(Instance(), fLogFileTemplate, line);
  }
  // Item 0 is the line and item 1 the write error, empty on success; DoProcessMessage reads them
  // by these positions.
  MessageQueue().EnqueueMessage(MakeRef<TBaseMessage>(kLogMessage, QVariantList{line, error}, 0));
}

void TDBImporterMainForm::SetLogFile(const QString& iTemplate) {
  // setText raises neither textEdited nor editingFinished, so the two handlers do not run and both
  // their steps are done here.
  edLogFile->setText(iTemplate);
  WriteDBImporterLogFile(Instance(), iTemplate);
  // Taken only after the configuration is written, so the monitor thread does not wait for that.
  std::lock_guard lock(fLogFileMutex);
  fLogFileTemplate = iTemplate;
}

void TDBImporterMainForm::btnLogFileClick() {
  // Overwriting is not asked about because the log file is only appended to; choosing an existing
  // file continues it.
  const QString file = QFileDialog::getSaveFileName(
      this, Translate("Select File"), edLogFile->text(),
      DialogFilterToNameFilters(Translate("All Files|*.*")).join(QStringLiteral(";;")), nullptr,
      QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
  if (!file.isEmpty()) SetLogFile(file);
}

void TDBImporterMainForm::FoldersChanged() {
  std::vector<Ref<IDBImporterFolder>> folders;
  // The importer gets a list of its own rather than fFolders, so adding or removing entries here
  // does not touch the list it holds until the next call.
  for (int i = 0; i < fFolders->GetCount(); ++i) folders.push_back(fFolders->GetFolder(i));
  fImporter->SetFolders(folders);
  // A folder added or changed is kept even if the program does not end in order.
  SaveDBImporterFolders(Instance(), fDatabase, *fFolders);
}

void TDBImporterMainForm::RefreshStatus() {
  // Cleared before the entries are read: a change that comes during the read then posts another
  // refresh. Cleared afterwards, that change could stay unseen until the next one.
  fRefreshPosted = false;
  fStatusModel->SetEntries(fImporter->Entries());
}

void TDBImporterMainForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  const QString type = iMessage->GetMessageType();
  if (type == kRefreshMessage) {
    RefreshStatus();
  } else if (type == kLogMessage) {
    mmLog->appendPlainText(iMessage->GetData(0).toString());
    // The error is a block of its own and counts towards kMaxLogLines, so a failing log file
    // halves the number of log lines kept.
    if (const QString error = iMessage->GetData(1).toString(); !error.isEmpty()) mmLog->appendPlainText(error);
    mmLog->verticalScrollBar()->setValue(mmLog->verticalScrollBar()->maximum());
  } else {
    // The folder list's change (a folder added, changed, switched or removed).
    FoldersChanged();
  }
}
