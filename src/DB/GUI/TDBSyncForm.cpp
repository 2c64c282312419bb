/*
 * Finds the differences between a storage folder and the library and offers them in two lists. The
 * first show starts Scan on its own thread, which fills fScanList and fDBList and reaches the
 * window only through queued calls to ScanStatus and ScanFinished. The two lists have no lock: the
 * window reads them once ScanFinished runs, after the thread's last write, while fMutex covers
 * just fScanCurrentDir. UpdateControls derives what is enabled from IsBusy and the selections, so
 * a change of a busy flag has to be followed by a call to it.
 */
#include "DB/GUI/TDBSyncForm.h"

#include "DB/DBFolderTree.h"
#include "DB/GUI/DBGUITools.h"
#include "DB/SQL/ILocalDBConnection.h"
#include "GUI/MenuTools.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TPNGStore.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <deque>

namespace {

const QString kPreferences = QStringLiteral("preferences");

QIcon PNGIcon(const char* iName) {
  return QIcon(QPixmap::fromImage(PNGStore().GetPNG(QString::fromLatin1(iName), 16, false, false, true)->GetImage()));
}

// A stored file name below the storage in the form the scan compares: "/" between folders, lower
// case.
QString ScanKey(const QString& iFilename) {
  // "Rock\Live\A.MP3" becomes "rock/live/a.mp3". Names from the library and names from the disk
  // both have to pass through here, or a file present on both sides would count as new and missing
  // at once.
  QString key = iFilename;
  key.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return key.toLower();
}

}  // namespace

const TDBFormClass& TDBSyncForm::FormClassInfo() {
  static const auto info = TDBFormClass::Declare<TDBSyncForm, TBaseDBForm>(QStringLiteral("TDBSyncForm"), {});
  return info;
}

// The boxes are filled before the saved entries are selected in them, since only an existing row
// can become current. The preferences section contains the library's unique ID and the storage ID,
// which keeps the settings of different storages apart.
TDBSyncForm::TDBSyncForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                         const Ref<ILocalDBConnection>& iDatabase, const QString& iStorageID)
    : TBaseDBForm(FormClassInfo(), iOwner, iInstance, iDatabase),
      fLocalDatabase(iDatabase),
      fStorageID(iStorageID),
      fPreferencesSection(QStringLiteral("DBSync %1 %2").arg(iDatabase->GetUniqueID(), iStorageID)) {
  fStorageDir = fDatabase->GetStorageLocation(iStorageID);
  // Relative names are appended straight to this path, so it has to end in a slash: "D:/Music"
  // becomes "D:/Music/" and "Rock/a.mp3" can follow. An empty location stays empty instead of
  // turning into "/", the root.
  if (!fStorageDir.isEmpty() && !fStorageDir.endsWith(QLatin1Char('/'))) fStorageDir += QLatin1Char('/');
  const Ref<IStrings> storages = fDatabase->GetStorages();
  setWindowTitle(Translate("Synchronize Storage") + QStringLiteral(" - ") + storages->GetValue(iStorageID));
  fErrorIcon = PNGIcon("icons8__16__Error_16");
  BuildLayout();

  FillItemTypeCombo(*cbItemType);
  fFoldersArray = fDatabase->GetFolders({});
  fFoldersTree = BuildFolderTree(fFoldersArray, false);
  GetFolderList(fFoldersArray, true, fFolders);
  IConfiguration& config = *iInstance->GetConfig();
  // The enum value is used directly as the row, so the order of the box has to follow
  // TPlaylistItemType. The destructor and the import cast the row back in the same way.
  cbItemType->setCurrentIndex(TEnum<TPlaylistItemType>::FromKey(
      config.ReadString(kPreferences, fPreferencesSection, QStringLiteral("ItemType"),
                        TEnum<TPlaylistItemType>::ToKey(pitUnknown)),
      pitUnknown));
  cbPreserveFolderStructure->setChecked(
      config.ReadOnOff(kPreferences, fPreferencesSection, QStringLiteral("PreserveFolderStructure"), false));
  FillFolderComboBox(fFolders, *cbeFolder,
                     config.ReadString(kPreferences, fPreferencesSection, QStringLiteral("DefaultFolder"),
                                       QStringLiteral("0")));
  UpdateControls();
  resize(900, 560);
}

TDBSyncForm::~TDBSyncForm() {
  // The scan thread reads the lists and posts to this window: it ends before they go.
  fScanThread.reset();
  // The child widgets still exist here, because QWidget deletes them after this body, so their
  // state can be read. A missing selection is saved as type row 0, while the stored folder is then
  // left as it is.
  IConfiguration& config = *Instance()->GetConfig();
  config.WriteString(kPreferences, fPreferencesSection, QStringLiteral("ItemType"),
                     TEnum<TPlaylistItemType>::ToKey(TPlaylistItemType(std::max(0, cbItemType->currentIndex()))));
  if (cbeFolder->currentIndex() >= 0)
    config.WriteString(kPreferences, fPreferencesSection, QStringLiteral("DefaultFolder"),
                       cbeFolder->currentData().toString());
  config.WriteOnOff(kPreferences, fPreferencesSection, QStringLiteral("PreserveFolderStructure"),
                    cbPreserveFolderStructure->isChecked());
}

void TDBSyncForm::BuildLayout() {
  auto* newGroup = new QGroupBox(Translate("New Files"), this);
  vstNewFiles = new QListWidget(newGroup);
  cbSelectAllNew = new QCheckBox(Translate("Select all"), newGroup);
  auto* options = new QGroupBox(Translate("Import Options"), newGroup);
  cbItemType = new QComboBox(options);
  cbeFolder = new QComboBox(options);
  cbeFolder->setMaxVisibleItems(24);
  cbPreserveFolderStructure = new QCheckBox(Translate("Preserve folder structure"), options);
  cbNoAutoCue = new QCheckBox(Translate("Disable Auto Cue"), options);
  auto* optionsLayout = new QFormLayout(options);
  optionsLayout->addRow(Translate("Set type to:"), cbItemType);
  optionsLayout->addRow(Translate("Add to folder:"), cbeFolder);
  optionsLayout->addRow(cbPreserveFolderStructure);
  optionsLayout->addRow(cbNoAutoCue);
  btnImport = new QPushButton(PNGIcon("icons8__16__Plus_16"), Translate("Import Selected Files"), newGroup);
  // Return imports the selected files: the lists pass it on to the default button.
  btnImport->setDefault(true);
  auto* newLayout = new QVBoxLayout(newGroup);
  newLayout->addWidget(vstNewFiles, 1);
  newLayout->addWidget(cbSelectAllNew);
  newLayout->addWidget(options);
  newLayout->addWidget(btnImport);

  auto* missingGroup = new QGroupBox(Translate("Missing Files"), this);
  vstMissingFiles = new QListWidget(missingGroup);
  cbSelectAllMissing = new QCheckBox(Translate("Select all"), missingGroup);
  btnDelete = new QPushButton(PNGIcon("icons8__16__Delete_16"), Translate("Delete Selected Items"), missingGroup);
  auto* renamed = new QGroupBox(Translate("Fix Renamed File"), missingGroup);
  auto* renamedText = new QLabel(Translate("In the lists above, select the old and new file names of a "
                                           "moved/renamed file, then click the button below:"),
                                 renamed);
  renamedText->setWordWrap(true);
  btnFixRenamed = new QPushButton(PNGIcon("icons8__16__Bandage_16"), Translate("Fix Renamed File"), renamed);
  auto* renamedLayout = new QVBoxLayout(renamed);
  renamedLayout->addWidget(renamedText);
  renamedLayout->addWidget(btnFixRenamed);
  auto* missingLayout = new QVBoxLayout(missingGroup);
  missingLayout->addWidget(vstMissingFiles, 1);
  missingLayout->addWidget(cbSelectAllMissing);
  missingLayout->addWidget(btnDelete);
  missingLayout->addWidget(renamed);

  for (QListWidget* view : {vstNewFiles, vstMissingFiles}) {
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setUniformItemSizes(true);
    connect(view, &QListWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
  }
  // A click on a tristate box steps from unchecked to partial, to checked and back to unchecked.
  // The handlers treat partial as a wish to select: clicking an unchecked box gives partial,
  // SelectAll marks the rows, and UpdateControls then shows the box as checked.
  for (QCheckBox* box : {cbSelectAllNew, cbSelectAllMissing}) box->setTristate(true);
  connect(cbSelectAllNew, &QCheckBox::clicked, this, [this] {
    if (!fEnableControls) SelectAll(*vstNewFiles, cbSelectAllNew->checkState() != Qt::Unchecked);
  });
  connect(cbSelectAllMissing, &QCheckBox::clicked, this, [this] {
    if (!fEnableControls) SelectAll(*vstMissingFiles, cbSelectAllMissing->checkState() != Qt::Unchecked);
  });
  connect(vstNewFiles, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* iItem) {
    const QString error = iItem->data(kErrorRole).toString();
    if (!error.isEmpty()) ShowMessage(iItem->text() + QStringLiteral(": ") + error);
  });
  connect(btnImport, &QPushButton::clicked, this, [this] { ShowingErrors([this] { ImportSelectedFiles(); })(); });
  // The question is asked here; DeleteSelectedItems itself deletes without asking.
  connect(btnDelete, &QPushButton::clicked, this, [this] {
    if (ConfirmYesNo(Translate("Delete selected items? This cannot be undone.")))
      ShowingErrors([this] { DeleteSelectedItems(); })();
  });
  connect(btnFixRenamed, &QPushButton::clicked, this, [this] { ShowingErrors([this] { FixRenamedFile(); })(); });

  auto* statusBar = new QStatusBar(this);
  statusBar->setSizeGripEnabled(false);
  fStatusMessage = new QLabel(statusBar);
  fStatusDetail = new QLabel(statusBar);
  fStatusDetail->setMinimumWidth(300);
  fProgressBar = new QProgressBar(statusBar);
  fProgressBar->setFixedWidth(120);
  fProgressBar->hide();
  statusBar->addWidget(fStatusMessage, 1);
  statusBar->addWidget(fStatusDetail);
  statusBar->addWidget(fProgressBar);

  auto* groups = new QHBoxLayout;
  groups->addWidget(newGroup, 1);
  groups->addWidget(missingGroup, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* body = new QWidget(this);
  body->setLayout(groups);
  layout->addWidget(body, 1);
  layout->addWidget(statusBar);
}

// Fractions of a second are dropped. 3725000 ms are 3725 s: 3725 / 3600 = 1, 62 % 60 = 2 and 3725
// % 60 = 5 give "01:02:05". Hours do not wrap at 24.
QString TDBSyncForm::ElapsedText(qint64 iMilliseconds) {
  const qint64 seconds = iMilliseconds / 1000;
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString TDBSyncForm::StatusMessage() const {
  return fStatusMessage->text();
}

QString TDBSyncForm::StatusDetail() const {
  return fStatusDetail->text();
}

void TDBSyncForm::SetStatus(const QString& iMessage, const QString& iDetail) {
  fStatusMessage->setText(iMessage);
  fStatusDetail->setText(iDetail);
}

// Import and deletion run on the GUI thread, so without this call between items the window would
// neither repaint nor receive the Escape that sets fStop. Other handlers can run inside it, which
// is why the busy flags must already be set.
void TDBSyncForm::ProcessMessages() {
  QCoreApplication::processEvents();
}

// Scan ---------------------------------------------------------------------------------------------

void TDBSyncForm::showEvent(QShowEvent* iEvent) {
  TBaseDBForm::showEvent(iEvent);
  // The flag is cleared as it is read, so showing the window again does not start a second scan.
  if (std::exchange(fFirstShow, false)) StartScan();
}

void TDBSyncForm::StartScan() {
  fDBList.clear();
  fScanList.clear();
  SetStatus(Translate("Scanning..."), Translate("Reading current file names from database..."));
  // Set before the thread starts: ScanStatus ignores calls while the flag is off, and
  // UpdateControls needs it to lock the lists.
  fScanning = true;
  UpdateControls();
  fScanThread = std::make_unique<TSimpleThread>(false, QStringLiteral("DBSync ScanThread"), [this] { Scan(); });
}

// Runs on the scan thread and must not touch widgets. It loads the storage's file names from the
// library into known and strikes out those it meets on disk; what remains is missing, and a disk
// file that strikes out nothing is new. Caught failures become text for ScanFinished to show.
void TDBSyncForm::Scan() {
  QString error;
  try {
    Ref<IStrings> filenames;
    Ref<IStrings> ids;
    fLocalDatabase->GetFilenamesForStorage(fStorageID, filenames, ids);
    QHash<QString, TDBEntry> known;
    for (int i = 0; i < filenames->GetCount(); ++i)
      known.insert(ScanKey(filenames->GetItem(i)), {filenames->GetItem(i), ids->GetItem(i)});
    const Ref<IFactory> factory = Instance()->GetFactory();
    // The walk is breadth-first, as subfolders join at the back. The empty string stands for the
    // storage folder itself and the other entries end in a slash, so folder + name is a complete
    // relative path, such as "Rock/" + "a.mp3".
    std::deque<QString> folders{QString()};
    // Its own thread, not fScanThread: the scan may run before the pointer is stored.
    while (!folders.empty() && !TSimpleThread::Current()->Terminated()) {
      const QString folder = folders.front();
      folders.pop_front();
      {
        const std::lock_guard<std::mutex> lock(fMutex);
        fScanCurrentDir = folder;
      }
      // The count is taken here and travels by value, because the GUI thread may not read
      // fScanList while it grows.
      const int count = int(fScanList.size());
      QMetaObject::invokeMethod(this, [this, count] { ScanStatus(count); }, Qt::QueuedConnection);
      const QDir dir(fStorageDir + folder);
      // Leaving before the listing queues no subfolder, which drops the whole branch. With
      // skipFiles the listing still happens, so subfolders are queued and scanned.
      if (dir.exists(QStringLiteral("Trevalon-exclude.txt"))) continue;
      const bool skipFiles = dir.exists(QStringLiteral("Trevalon-exclude-this.txt"));
      const QFileInfoList entries =
          dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
      for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (entry.isDir()) {
          const QString lower = name.toLower();
          if (lower != QLatin1String(".appledouble") && lower != QLatin1String("$recycle.bin"))
            folders.push_back(folder + name + QLatin1Char('/'));
          continue;
        }
        if (skipFiles || name.startsWith(QLatin1String("._")) || !factory->IsAudioFile(name)) continue;
        const QString relative = folder + name;
        // The result of remove tells whether the key was there: a hit takes the item out of the
        // missing candidates, a miss means that the file is new.
        if (!known.remove(ScanKey(relative))) fScanList.append(relative);
      }
    }
    // QHash keeps no useful order, so the remaining entries are sorted by name before they become
    // rows.
    for (const TDBEntry& entry : known) fDBList.push_back(entry);
    std::sort(fDBList.begin(), fDBList.end(),
              [](const TDBEntry& iA, const TDBEntry& iB) { return iA.Filename < iB.Filename; });
    fScanList.sort();
  } catch (const Exception& failure) {
    error = failure.Message();
  } catch (const std::exception& failure) {
    error = QString::fromUtf8(failure.what());
  }
  // Posted as the last step, when both lists are final, and also after a caught failure, so that
  // fScanning is cleared either way. Qt drops a queued call whose receiver is destroyed first.
  QMetaObject::invokeMethod(this, [this, error] { ScanFinished(error); }, Qt::QueuedConnection);
}

void TDBSyncForm::ScanStatus(int iNewFiles) {
  if (!fScanning) return;
  QString folder;
  {
    // The folder is fetched when the call runs, so it can be further on than the count that came
    // with it.
    const std::lock_guard<std::mutex> lock(fMutex);
    folder = fScanCurrentDir;
  }
  SetStatus(Translate("Scanning...") + QLatin1Char(' ') + FormatText(Translate("(%d new files)"), {iNewFiles}),
            folder);
}

void TDBSyncForm::ScanFinished(const QString& iError) {
  fScanning = false;
  if (!iError.isEmpty()) {
    // A failed scan ends with its message; the lists stay empty, so nothing is offered.
    fDBList.clear();
    fScanList.clear();
    SetStatus(iError, {});
    UpdateControls();
    return;
  }
  for (const QString& file : fScanList) vstNewFiles->addItem(file);
  // Rows are added in the order of fDBList. DeleteSelectedItems and FixRenamedFile use a row
  // number of this view as an index into that vector, so neither may be sorted or filtered alone.
  for (const TDBEntry& entry : fDBList) vstMissingFiles->addItem(entry.Filename);
  vstNewFiles->selectAll();
  vstMissingFiles->selectAll();
  SetStatus(FormatText(Translate("Scan complete, %d files are new, %d are missing."),
                       {int(fScanList.size()), int(fDBList.size())}),
            {});
  // Needed even after the selections above: with both lists empty no selection signal fires, and
  // the controls would stay locked from the scan.
  UpdateControls();
}

// Controls -----------------------------------------------------------------------------------------

void TDBSyncForm::UpdateControls() {
  // While this is true, the click handlers of the two boxes leave the selection alone.
  fEnableControls = true;
  const bool idle = !IsBusy();
  const auto boxState = [](const QListWidget& iView) {
    const int selected = int(iView.selectedItems().size());
    // Tested first so that an empty list, with 0 of 0 selected, shows unchecked. Otherwise 2 of 5
    // rows give partial and 5 of 5 checked.
    if (selected == 0) return Qt::Unchecked;
    return selected == iView.count() ? Qt::Checked : Qt::PartiallyChecked;
  };
  cbSelectAllNew->setCheckState(boxState(*vstNewFiles));
  cbSelectAllMissing->setCheckState(boxState(*vstMissingFiles));
  btnImport->setEnabled(idle && !vstNewFiles->selectedItems().isEmpty());
  btnDelete->setEnabled(idle && !vstMissingFiles->selectedItems().isEmpty());
  btnFixRenamed->setEnabled(idle && vstNewFiles->selectedItems().size() == 1 &&
                            vstMissingFiles->selectedItems().size() == 1);
  for (QWidget* control : std::initializer_list<QWidget*>{vstNewFiles, vstMissingFiles, cbSelectAllNew,
                                                          cbSelectAllMissing})
    control->setEnabled(idle);
  fEnableControls = false;
}

void TDBSyncForm::SelectAll(QListWidget& ioView, bool iSelected) {
  if (iSelected)
    ioView.selectAll();
  else
    ioView.clearSelection();
  // Called even if the selection did not change: a click above an empty list leaves the box
  // partial, and this sets it back to unchecked.
  UpdateControls();
}

void TDBSyncForm::keyPressEvent(QKeyEvent* iEvent) {
  // The key only raises the flag. The loops test it before their next item, so the current one is
  // completed.
  if (iEvent->key() == Qt::Key_Escape && (fImporting || fDeleting)) {
    fStop = true;
    return;
  }
  TBaseDBForm::keyPressEvent(iEvent);
}

void TDBSyncForm::reject() {
  // A running import or deletion keeps its window; Escape only stops it (keyPressEvent).
  if (fImporting || fDeleting) return;
  // The callback is taken out before it is called, so a second reject cannot call it again. A
  // running scan does not prevent closing, as the destructor ends it.
  if (const auto release = std::exchange(OnRelease, nullptr)) release(*this);
  TBaseDBForm::reject();
}

QString TDBSyncForm::NewFileError(int iRow) const {
  const QListWidgetItem* item = vstNewFiles->item(iRow);
  return item ? item->data(kErrorRole).toString() : QString();
}
