/*
 * Imports a list of playlist entries into a library folder, one after another on the main thread.
 * Run() walks the form's own playlist and calls ImportEntry() for entries that are new or failed
 * before; each entry's metadata carries its state, which the list shows. The loop stays responsive
 * through processEvents(), so clicks arrive while Run() is still on the stack. That is why
 * fRunning and fCanceled exist: the first turns the Import button into Stop and blocks closing,
 * the second ends the loop between entries.
 */
#include "DB/GUI/TDBImportFilesForm.h"

#include "DB/DBFileUpload.h"
#include "DB/DBFolderTree.h"
#include "DB/GUI/DBGUITools.h"
#include "DB/GUI/TDBImportFilesPlaylist.h"
#include "DB/GUI/TDBImportFilesTextPlaylistTreeView.h"
#include "DB/TDBImportSettings.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/TListTreeModel.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TProgressForm.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"
#include "Playlist/IFileEncoder.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <utility>

const TDBFormClass& TDBImportFilesForm::FormClassInfo() {
  static const auto info =
      TDBFormClass::Declare<TDBImportFilesForm, TBaseDBForm>(QStringLiteral("TDBImportFilesForm"), {});
  return info;
}

TDBImportFilesForm::TDBImportFilesForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                       const Ref<IDBConnection>& iDatabase, const Ref<IPlaylist>& iPlaylist,
                                       bool iReplaceMode, const QString& iDefaultFolder)
    : TBaseDBForm(FormClassInfo(), iOwner, iInstance, iDatabase),
      fPlaylist(MakeRef<TDBImportFilesPlaylist>(iInstance, true)),
      fReplaceMode(iReplaceMode),
      fDefaultFolder(iDefaultFolder) {
  setWindowTitle(Translate("Import Files"));
  setSizeGripEnabled(true);
  // The form works on its own playlist, filled from the caller's, so import states and results are
  // recorded here.
  fPlaylist->Assign(Supports<ISerializable>(iPlaylist));
  fFileEncoder = Supports<IFileEncoder>(iInstance->GetFactory()->TryCreateObject(IFileEncoder::IID, 0));
  fImportSettings = MakeRef<TDBImportSettings>(iInstance);

  auto* files = new QGroupBox(Translate("Files to import"), this);
  fTreeview = new TDBImportFilesTextPlaylistTreeView(files, iInstance);
  fTreeview->SetList(Ref<IPlaylist>(fPlaylist));
  auto* filesLayout = new QVBoxLayout(files);
  filesLayout->addWidget(fTreeview);

  auto* destination = new QGroupBox(Translate("Destination"), this);
  cbeFolder = new QComboBox(destination);
  cbeFolder->setMaxVisibleItems(24);
  btnImportSettings = new QPushButton(Translate("Advanced Settings..."), destination);
  auto* destinationLayout = new QFormLayout(destination);
  destinationLayout->addRow(Translate("Folder:"), cbeFolder);
  destinationLayout->addRow(QString(), btnImportSettings);

  btnImport = new QPushButton(Translate("Import"), this);
  btnClose = new QPushButton(Translate("Close"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnImport);
  buttons->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(files, 1);
  layout->addWidget(destination);
  layout->addLayout(buttons);

  GetFolderList(fDatabase->GetFolders({}), true, fFolders);
  FillFolderComboBox(fFolders, *cbeFolder, fDefaultFolder);
  // Replace mode locks the folder, yet the selection still counts: its import settings apply, and
  // entries that do not come from this library are added to it.
  cbeFolder->setEnabled(!fReplaceMode);
  // Connected after the box is filled, so filling it does not load settings for passing
  // selections. The direct FolderChanged() call below loads them for the initial folder.
  connect(cbeFolder, &QComboBox::currentIndexChanged, this, [this] { ShowingErrors([this] { FolderChanged(); })(); });
  connect(btnImportSettings, &QPushButton::clicked, this,
          [this] { ShowingErrors([this] { EditImportSettings(); })(); });
  connect(btnImport, &QPushButton::clicked, this, [this] { ShowingErrors([this] { ImportClick(); })(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
  FolderChanged();
  // Return imports: the list view passes it on to the default button.
  btnImport->setDefault(true);
  btnImport->setFocus();
  resize(760, 480);
}

TDBImportFilesForm::~TDBImportFilesForm() {
  // The view is a child widget and is destroyed after this form's members, so it is detached from
  // the playlist while fPlaylist still exists.
  fTreeview->SetList({});
}

QString TDBImportFilesForm::SelectedFolder() const {
  return cbeFolder->currentData().toString();
}

void TDBImportFilesForm::SelectFolder(const QString& iFolderID) {
  const int index = cbeFolder->findData(iFolderID);
  // findData() gives -1 for a folder that is not in the box, and the current selection then stays.
  if (index >= 0) cbeFolder->setCurrentIndex(index);
}

void TDBImportFilesForm::FolderChanged() {
  // Loads into the same object that EditImportSettings() changes and ImportEntry() reads.
  fImportSettings->LoadForFolder(fDatabase, SelectedFolder());
}

void TDBImportFilesForm::EditImportSettings() {
  ConfigureObjectByAdapter(Instance(), Ref<IInterface>(fImportSettings), fDatabase.Get());
}

void TDBImportFilesForm::ImportClick() {
  // A click during a run comes from an event loop nested inside Run(). It just raises the flag and
  // cancels the current step; the loop ends once control returns to it.
  if (fRunning) {
    fCanceled = true;
    if (fStepProgress) fStepProgress->Cancel();
    return;
  }
  if (fImportSettings->GetStorage().isEmpty()) throw EMessage(Translate("Destination storage was not specified."));
  Run();
}

void TDBImportFilesForm::Run() {
  fCanceled = false;
  fRunning = true;
  fTreeview->SetPlaylistOptions({});
  btnImport->setText(Translate("Stop"));
  // Undoes the running state on every way out, an exception included. Without it the button would
  // stay on "Stop" and reject() would keep refusing to close.
  const auto restore = qScopeGuard([this] {
    fRunning = false;
    fStepProgress = {};
    fTreeview->SetPlaylistOptions({poEditItem});
    btnImport->setText(Translate("Import"));
  });
  for (int index = 0; index < fPlaylist->GetCount() && !fCanceled; ++index) {
    const Ref<IDBImportFilesPlaylistItemMetadata> metadata = fPlaylist->ImportMetadata(index);
    const TDBImportFileState state = metadata->GetImportState();
    // Finished entries are skipped, so a second Import resumes the list: with states OK, error and
    // new, it handles the second and third entries.
    if (state != ifsNew && state != ifsError) continue;
    try {
      ImportEntry(index);
    } catch (const Exception& error) {
      // A failure is recorded at its entry and the loop goes on with the next one.
      Failed(index, error.Message());
    } catch (const std::exception& error) {
      Failed(index, QString::fromUtf8(error.what()));
    }
    fStepProgress = {};
  }
}

void TDBImportFilesForm::Failed(int iIndex, const QString& iMessage) {
  const Ref<IDBImportFilesPlaylistItemMetadata> metadata = fPlaylist->ImportMetadata(iIndex);
  if (fCanceled) {
    // A step that ends with an error because it was stopped leaves its entry as it was.
    metadata->SetImportState(ifsNew);
    return;
  }
  metadata->SetErrorMessage(iMessage);
  metadata->SetImportState(ifsError);
  QCoreApplication::processEvents();
}

Ref<IProgressIndicator> TDBImportFilesForm::NewStepProgress(const QString& iTitle) {
  // Kept in a member so that ImportClick() can cancel the step that is under way.
  fStepProgress = MakeRef<TProgressFormWrapper>(Instance(), true, 0, iTitle);
  // A Stop that came while the previous step ended applies to this one.
  if (fCanceled) fStepProgress->Cancel();
  return fStepProgress;
}

void TDBImportFilesForm::ImportEntry(int iIndex) {
  const Ref<IDBImportFilesPlaylistItemMetadata> metadata = fPlaylist->ImportMetadata(iIndex);
  const Ref<IPlaylistItem> entry = fPlaylist->GetItem(iIndex);
  fTreeview->scrollTo(fTreeview->model()->index(iIndex, 0));
  // The work is done on a clone, so an entry whose import fails or is stopped keeps its data. The
  // original is updated near the end, after the library has stored the item.
  const Ref<IPlaylistItem> clone = Supports<IPlaylistItem>(entry->Clone());
  // Replacing needs an item of this very library. In replace mode an entry from another one is
  // added to the selected folder as a new item.
  const bool replaces = fReplaceMode && clone->GetDatabase() == fDatabase->GetUniqueID();
  TDBFileUploadTarget target;
  if (replaces) {
    target.ReplaceID = clone->GetDatabaseID();
    target.Policy = opRename;
  } else {
    target.Folder = SelectedFolder();
    target.Policy = fImportSettings->GetOverwritePolicy();
  }
  // An unknown type in the settings means that the entry keeps its own.
  if (fImportSettings->GetItemType() != pitUnknown) clone->SetItemType(fImportSettings->GetItemType());
  // The identity is cleared after the replace decision and ReplaceID have been taken from it;
  // doing this earlier would turn each replacement into an addition.
  clone->SetDatabase({});
  clone->SetDatabaseID({});

  Ref<IPlaylistItem> stored;
  if (const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(clone)) {
    TDBFileUploadSteps steps;
    // These callbacks capture locals by reference, so they are valid just while this function
    // runs.
    steps.Converting = [&] {
      metadata->SetImportState(ifsConverting);
      QCoreApplication::processEvents();
    };
    steps.Uploading = [&](const QString&) {
      metadata->SetImportState(ifsUploading);
      QCoreApplication::processEvents();
    };
    steps.Progress = [&] {
      // The title follows from the state set by the two callbacks above, so a step has to announce
      // itself before it asks for its progress.
      return NewStepProgress(metadata->GetImportState() == ifsConverting ? Translate("Converting...")
                                                                         : Translate("Uploading..."));
    };
    stored = Supports<IPlaylistItem>(
        UploadFileItem(Instance(), fDatabase, file, fImportSettings, target, Instance()->FakeNow(), steps));
    fStepProgress = {};
    if (!stored) {
      // Stopped: the entry is as it was, and no further entry starts.
      metadata->SetImportState(ifsNew);
      // Also ends the run when the upload stopped without a click on the Stop button, which would
      // have set the flag itself.
      fCanceled = true;
      return;
    }
  } else if (replaces) {
    // An entry without a file has nothing to upload. Its identity is put back so that the save
    // addresses the existing item.
    clone->SetDatabase(fDatabase->GetUniqueID());
    clone->SetDatabaseID(target.ReplaceID);
    fDatabase->SavePlaylistItem(clone);
    stored = clone;
  } else {
    stored = fDatabase->SavePlaylistItemEx(clone, {soAddItem}, target.Folder);
  }
  // The entry takes over the stored item's data before it is marked as done.
  entry->Assign(Supports<ISerializable>(stored));
  fDidAddSomething = true;
  metadata->SetImportState(ifsOK);
  QCoreApplication::processEvents();
}

void TDBImportFilesForm::reject() {
  // "Close", Escape and the title bar's close all end here; a close left undone while a run is
  // active keeps the window, so the running loop never loses its form.
  if (fRunning) return;
  // The callback is taken out of OnRelease before it is called, so it runs at most once even if
  // closing leads back here.
  if (const auto release = std::exchange(OnRelease, nullptr)) release(*this);
  TBaseDBForm::reject();
}
