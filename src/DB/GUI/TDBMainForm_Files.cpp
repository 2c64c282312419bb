// The database window's commands on audio files: importing files into a folder, dropped files,
// edited files and the synchronisation of storages.
#include "DB/GUI/TDBMainForm.h"

#include "DB/GUI/TDBImportFilesForm.h"
#include "DB/GUI/TDBSyncForm.h"
#include "DB/SQL/ILocalDBConnection.h"
#include "DB/GUI/TreeViews/DBBrowserNodes.h"
#include "DB/GUI/TreeViews/TDBBrowserTreeView.h"
#include "DB/GUI/TreeViews/TDBItemTreeView.h"
#include "GUI/MessageDialogs.h"
#include "GUI/PlaylistRoutines.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Tools/FileTools.h"
#include "Classes/Formats/IStrings.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace {

// What a file becomes when it is imported into the library: everything but playlists unpacked and
// side files written.
TFileImportTasks LibraryImportTasks() {
  // Subtracting from AllValues means a task later added to TFileImportTasks is switched on for
  // library imports unless it is also listed here.
  return TFileImportTasks::AllValues() - TFileImportTasks{fitUnpackPlaylists, fitAutoSaveTMD};
}

}  // namespace

void TDBMainForm::ImportFilesExecute() {
  const Ref<IStrings> files = ChooseFilesToInsert(this, Instance());
  if (!files) return;
  ImportFilesIntoFolder(files, fLibraryBrowserTree->FocusedID());
}

// The focused ID is passed on only when the focused node is bnUnsorted or bnFolder. With any other
// node the drop still goes ahead, but with an empty folder ID.
void TDBMainForm::ItemViewDropFiles(const Ref<IStrings>& iFiles) {
  const int type = fLibraryBrowserTree->FocusedNodeType();
  ImportFilesIntoFolder(iFiles, type == bnUnsorted || type == bnFolder ? fLibraryBrowserTree->FocusedID() : QString());
}

// Returns as soon as the form is shown, before anything has been imported. The library list is
// refreshed later, when the form reports its end to ImportFilesFormReleased.
void TDBMainForm::ImportFilesIntoFolder(const Ref<IStrings>& iFiles, const QString& iFolder) {
  const Ref<IPlaylist> items = CreatePlaylistFromFiles(Instance(), iFiles, LibraryImportTasks());
  OpenImportFilesForm(items, iFolder)->show();
}

// Hands back a form that is not yet visible, so the caller must show it. The form deletes itself
// on close, and fImportFilesForms holds plain pointers, so OnRelease has to be set to take the
// pointer out of the list again.
TDBImportFilesForm* TDBMainForm::OpenImportFilesForm(const Ref<IPlaylist>& iItems, const QString& iFolder) {
  auto* form = new TDBImportFilesForm(this, Instance(), fDatabase, iItems, false, iFolder);
  form->setWindowFlag(Qt::Window);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->OnRelease = [this](TDBImportFilesForm& iForm) { ImportFilesFormReleased(iForm); };
  fImportFilesForms.push_back(form);
  return form;
}

// Does nothing unless the database has the option dboImportVoiceTracks. The target folder comes
// from the station's configuration and is empty when no value is set there.
void TDBMainForm::ImportRecordedVoiceTrack(const Ref<IPlaylistItem>& iVoiceTrack) {
  if (!fDatabase->GetOptions().Contains(dboImportVoiceTracks)) return;
  const Ref<IPlaylist> items = CreatePlaylist(Instance());
  items->Add(iVoiceTrack);
  OpenImportFilesForm(items, fDatabase->GetStationConfigValue(QStringLiteral("VoiceTrackImportFolder"), {}))->show();
}

// The form must still be alive here: its address is needed to find the list entry, and
// DidAddSomething is read from it afterwards.
void TDBMainForm::ImportFilesFormReleased(TDBImportFilesForm& iForm) {
  fImportFilesForms.erase(std::remove(fImportFilesForms.begin(), fImportFilesForms.end(), &iForm),
                          fImportFilesForms.end());
  if (iForm.DidAddSomething()) ReloadLibrary();
}

// Modal counterpart of OpenImportFilesForm: exec blocks until the form closes, so it can live on
// the stack, needs no entry in fImportFilesForms and can be asked for its result directly.
void TDBMainForm::ImportEditedFile(const Ref<IPlaylist>& iItems, const QString& iDefaultFolder) {
  TDBImportFilesForm form(this, Instance(), fDatabase, iItems, true, iDefaultFolder);
  form.exec();
  if (form.DidAddSomething()) ReloadLibrary();
}

void TDBMainForm::BuildSynchronizeMenu() {
  fSynchronizeMenu = new QMenu(this);
  fSynchronizeMenu->addSeparator();
  if (fStorages->GetCount() == 0) fSynchronizeMenu->addAction(Translate("No storages"))->setEnabled(false);
  const bool local = static_cast<bool>(Supports<ILocalDBConnection>(fDatabase));
  for (int index = 0; index < fStorages->GetCount(); ++index) {
    const QString id = fStorages->GetName(index);
    const QString name = fStorages->GetValueFromIndex(index);
    QString location;
    try {
      location = fDatabase->GetStorageLocation(id);
    } catch (const Exception&) {
      // A storage without a location on this computer cannot be synchronised here.
    }
    // A failed lookup leaves the location empty, so the storage is still listed, by name alone and
    // disabled. A storage "Music" at "/srv/music" appears as "Music (/srv/music)", and it is
    // enabled only if the database also supports ILocalDBConnection.
    const bool folder = !location.isEmpty() && GetFilenameType(location) == ftLocal;
    QAction* entry = fSynchronizeMenu->addAction(folder ? QStringLiteral("%1 (%2)").arg(name, location) : name);
    entry->setEnabled(folder && local);
    // The ID is captured by value because the click comes long after this loop has ended.
    connect(entry, &QAction::triggered, this, [this, id] { ShowingErrors([this, id] { OpenStorageSync(id); })(); });
  }
}

// Keeps at most one window per storage: an open one is brought to the front instead of creating a
// second, which is why fDBSyncForms is searched first.
void TDBMainForm::OpenStorageSync(const QString& iStorageID) {
  for (TDBSyncForm* form : fDBSyncForms)
    if (form->StorageID() == iStorageID) {
      // Clears just the minimized bit, so a window that was maximized before comes back maximized.
      form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
      form->show();
      form->raise();
      form->activateWindow();
      return;
    }
  // The location is looked up again because it may have changed since the menu was built. An
  // exception from here or from the check below reaches ShowingErrors when the call comes from the
  // menu.
  const QString location = fDatabase->GetStorageLocation(iStorageID);
  if (GetFilenameType(location) != ftLocal)
    throw EMessage(FormatText(Translate("The storage %s is not a directory and cannot be synchronized."), {location}));
  const Ref<ILocalDBConnection> local = Supports<ILocalDBConnection>(fDatabase);
  if (!local) return;
  auto* form = new TDBSyncForm(nullptr, Instance(), local, iStorageID);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->OnRelease = [this](TDBSyncForm& iForm) { SyncFormReleased(iForm); };
  fDBSyncForms.push_back(form);
  form->show();
}

// Reloads without asking whether the synchronisation changed anything, unlike the import forms.
void TDBMainForm::SyncFormReleased(TDBSyncForm& iForm) {
  fDBSyncForms.erase(std::remove(fDBSyncForms.begin(), fDBSyncForms.end(), &iForm), fDBSyncForms.end());
  ReloadLibrary();
}
