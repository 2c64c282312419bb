// The database window's commands that replace an item's audio file or turn it into a dummy.
#include "DB/GUI/TDBMainForm.h"

#include "DB/GUI/TDBImportFilesForm.h"
#include "DB/GUI/TreeViews/TDBBrowserTreeView.h"
#include "DB/GUI/TreeViews/TDBItemTreeView.h"
#include "GUI/FileDialogFilters.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FileSystem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Tools/FileFilters.h"
#include "Classes/Tools/FileTools.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/PlaylistFactory.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// The first selected row's item, or none.
Ref<IPlaylistItem> FirstSelected(TDBItemTreeView& iView) {
  // A missing selection list and an empty one both give a null Ref, which the callers take as
  // nothing to do.
  const Ref<IPlaylist> selection = iView.GetSelection();
  return selection && selection->GetCount() > 0 ? selection->GetItem(0) : Ref<IPlaylistItem>();
}

}  // namespace

// Lets the user choose one existing audio file and builds an item from it; storing is left to
// StoreReplacement. oItem is already filled when the duplicate check refuses the file, so callers
// must go by the return value and not by whether oItem is set.
bool TDBMainForm::PickReplacementFile(Ref<IPlaylistItem>& oItem) {
  const Ref<IStrings> extensions = Instance()->GetFactory()->GetAudioFileExtensions();
  QStringList list;
  for (int i = 0; i < extensions->GetCount(); ++i) list.append(extensions->GetItem(i));
  QFileDialog dialog(this, QString(), GetDefaultDirectory(*Instance()->GetConfig(), ddInsertFiles, QString()));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(DialogFilterToNameFilters(GetAudioFileFilter(list)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  // The set difference leaves every import task on except fitAutoSaveTMD.
  oItem = Supports<IPlaylistItem>(CreateFilePlaylistItem(Instance(), dialog.selectedFiles().first(),
                                                         TFileImportTasks::AllValues() - TFileImportTasks{fitAutoSaveTMD}));
  // A match on the unique ID means the file already belongs to an entry of this database; the
  // message gives that entry's ID so the user can find it.
  if (oItem->GetDatabase() == fDatabase->GetUniqueID()) {
    ShowMessage(FormatText(
        Translate("This file cannot be used because it is already contained in the datababase (ID: %s)."),
        {oItem->GetDatabaseID()}));
    return false;
  }
  return true;
}

bool TDBMainForm::ReplaceByFile(const Ref<IPlaylistItem>& iOldItem, Ref<IPlaylistItem>& oNewItem) {
  return PickReplacementFile(oNewItem) && StoreReplacement(iOldItem, oNewItem);
}

// Gives iNewItem the identity or the data of iOldItem and puts it into the database, by a plain
// save or through the import dialog. Returns false only when that dialog closes without having
// added anything; other failures arrive as exceptions.
bool TDBMainForm::StoreReplacement(const Ref<IPlaylistItem>& iOldItem, const Ref<IPlaylistItem>& iNewItem) {
  // From an error item only the database, the ID and, if the new file brings none, the external ID
  // carry over. Everything else stays as read from the new file.
  if (Supports<IErrorPlaylistItem>(iOldItem)) {
    iNewItem->SetDatabase(iOldItem->GetDatabase());
    iNewItem->SetDatabaseID(iOldItem->GetDatabaseID());
    if (iNewItem->GetExternalID().isEmpty()) iNewItem->SetExternalID(iOldItem->GetExternalID());
  } else {
    // Read before Assign loads the old item's data over the new one, and put back afterwards. With
    // an old length of 3:00 and a new file of 3:20, the item must end up with 3:20 to match its
    // audio.
    const TTimeValue duration = iNewItem->GetDuration();
    iNewItem->Assign(Supports<ISerializable>(iOldItem));
    iNewItem->SetDuration(duration);
  }
  const QString filename = iNewItem->AsFile()->GetFilename();
  // A name that maps back to /storages/ already lies in the database's own storage, so saving the
  // item is enough and nothing is uploaded.
  if (fDatabase->AdjustSingleFilenameBackward(filename).startsWith(QLatin1String("/storages/"))) {
    fDatabase->SavePlaylistItem(iNewItem);
    return true;
  }
  const Ref<IPlaylist> items = CreatePlaylist(Instance());
  items->Add(iNewItem);
  TDBImportFilesForm form(this, Instance(), fDatabase, items, true, fLibraryBrowserTree->FocusedID());
  form.exec();
  if (!form.DidAddSomething()) return false;
  if (ConfirmYesNo(FormatText(Translate("File was uploaded sucessfully. Do you want to delete the original file %s "
                                        "now?"),
                              {filename}))) {
    QFile file(filename);
    if (!file.remove())
      throw EMessage(FormatText(Translate("Error deleting %s: %s"), {filename, file.errorString()}));
  }
  return true;
}

void TDBMainForm::ReplaceDummyByFile() {
  const Ref<IPlaylistItem> item = FirstSelected(*fLibraryItemTreeView);
  Ref<IPlaylistItem> replacement;
  if (item && ReplaceByFile(item, replacement)) ReloadLibrary();
}

// Copies the item's file to a place the user chooses and notes the new path in the item's
// attributes. The note is made on the object only; ConvertToDummy calls this before its Assign, so
// the dummy takes the note over and is saved with it. False means there is no finished copy, and
// the caller must not delete the file.
bool TDBMainForm::SaveCopyOfFile(const Ref<IPlaylistItem>& iItem) {
  const QString source = iItem->AsFile() ? iItem->AsFile()->GetFilename() : QString();
  if (source.isEmpty() || GetFilenameType(source) != ftLocal) {
    ShowMessage(Translate("Operation only supported for local files."));
    return false;
  }
  QFileDialog dialog(this, QString(), GetDefaultDirectory(*Instance()->GetConfig(), ddArchiveDBFiles, QString()));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({Translate("All files") + QStringLiteral(" (*)")});
  dialog.selectFile(QFileInfo(source).fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString copy = dialog.selectedFiles().first();
  try {
    // The dialog asked before an existing file is overwritten.
    CopyFileOrRaise(source, copy, true);
  } catch (const Exception& error) {
    ShowMessage(FormatText(Translate("Error copying file: %s"), {error.Message()}));
    return false;
  }
  // An empty attribute name in the database's configuration turns the note off. Paths are joined
  // by a carriage return, newest first: with /a/x.mp3 noted and a copy made to /b/x.mp3, the value
  // becomes /b/x.mp3, CR, /a/x.mp3.
  const QString attribute = fDatabase->GetConfigValue(QStringLiteral("ArchivedFilenamesAttribute"), {});
  if (!attribute.isEmpty()) {
    const QString previous = iItem->GetAttributes()->GetValue(attribute);
    iItem->GetAttributes()->SetValue(attribute, previous.isEmpty() ? copy : copy + u'\r' + previous);
  }
  return true;
}

bool TDBMainForm::ConvertToDummy(const Ref<IPlaylistItem>& iItem, Ref<IPlaylistItem>& oDummy) {
  const QString filename = iItem->AsFile() ? iItem->AsFile()->GetFilename() : QString();
  // Yes demands a finished copy before going on. No leads to a second question that names the
  // file, so deleting without a copy takes two answers.
  if (ConfirmYesNo(Translate("This will delete the original audio file from disk. Do you want to save a copy before "
                             "doing so?"),
                   true)) {
    if (!SaveCopyOfFile(iItem)) return false;
  } else if (!ConfirmYesNo(FormatText(Translate("Really delete %s without saving a copy first?"), {filename}))) {
    return false;
  }
  oDummy = CreateDummyPlaylistItem(Instance());
  oDummy->Assign(Supports<ISerializable>(iItem));
  // Stored first: a failed save leaves the item on its file, which is still there.
  fDatabase->SavePlaylistItem(oDummy);
  try {
    // The dummy is stored by now, so a failed deletion is only reported and the conversion still
    // counts as done.
    fDatabase->DeleteFile(filename);
  } catch (const Exception& error) {
    ShowMessage(FormatText(Translate("Error deleting %s: %s"), {filename, error.Message()}));
  }
  return true;
}

void TDBMainForm::ReplaceFileByDummy() {
  const Ref<IPlaylistItem> item = FirstSelected(*fLibraryItemTreeView);
  Ref<IPlaylistItem> dummy;
  if (item && ConvertToDummy(item, dummy)) ReloadLibrary();
}

void TDBMainForm::ReplaceFileByFile() {
  const Ref<IPlaylistItem> item = FirstSelected(*fLibraryItemTreeView);
  if (!item) return;
  // The new file first: a cancelled pick must not leave the item without its audio.
  Ref<IPlaylistItem> replacement;
  if (!PickReplacementFile(replacement)) return;
  Ref<IPlaylistItem> dummy;
  if (!ConvertToDummy(item, dummy)) return;
  bool stored = false;
  try {
    // The dummy is passed as the old item because it is what the database now holds. Exceptions
    // are caught so that the reload below still runs and shows the current state.
    stored = StoreReplacement(dummy, replacement);
  } catch (const Exception& error) {
    ShowException(error);
  }
  ReloadLibrary();
  if (!stored) ShowMessage(Translate("Operation was canceled. The original file has been replaced by a dummy."));
}
