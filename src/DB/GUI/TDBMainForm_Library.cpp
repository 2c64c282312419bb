// The database window's library commands: search and filter, double clicks, the item properties
// dialogs, new, duplicated and deleted items with their files, and folders.
#include "DB/GUI/TDBMainForm.h"

#include "DB/EStorageNotFound.h"
#include "DB/GUI/TreeViews/DBBrowserNodes.h"
#include "DB/GUI/TreeViews/TDBBrowserTreeView.h"
#include "DB/GUI/TreeViews/TDBItemTreeView.h"
#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/MenuTools.h"
#include "GUI/MessageDialogs.h"
#include "GUI/PlaylistRoutines.h"
#include "GUI/TProgressForm.h"

#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Tools/FileTools.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QActionGroup>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>

// Search and filter --------------------------------------------------------------------------------

QString TDBMainForm::SearchFieldsText(TDatabaseSearchFields iFields) {
  // Produces the value of the "fields" search parameter: "-" for no field, "All" for the full set,
  // otherwise the enum keys joined by commas. The count of collected keys is enough to recognise
  // the full set, since each field is added at most once.
  QStringList keys;
  for (int field = 0; field < TEnum<TDatabaseSearchField>::Count(); ++field)
    if (iFields.Contains(TDatabaseSearchField(field)))
      keys.append(TEnum<TDatabaseSearchField>::ToKey(TDatabaseSearchField(field)));
  if (keys.isEmpty()) return QStringLiteral("-");
  if (keys.size() == TEnum<TDatabaseSearchField>::Count()) return QStringLiteral("All");
  return keys.join(QLatin1Char(','));
}

// The check marks are read from the menu only after SearchFieldsChanged has dropped the cached
// set. With 2 modes and a separator the first field entry is at index 3. Code that changes the
// marks must therefore call SearchFieldsChanged, or the old set stays in use.
TDatabaseSearchFields TDBMainForm::GetSearchFields() {
  if (!fCurrentSearchFieldsValid) {
    // The field entries follow the two mode entries and their separator.
    fCurrentSearchFields = ReadSearchFieldMenu(*mnuSearchFields, TEnum<TDBSearchMode>::Count() + 1);
    fCurrentSearchFieldsValid = true;
  }
  return fCurrentSearchFields;
}

// Uses the same index offset as GetSearchFields, so the order of the menu's entries must match the
// enum. The change is announced explicitly once, after all the marks are set.
void TDBMainForm::SetSearchFields(TDatabaseSearchFields iFields) {
  const QList<QAction*> entries = mnuSearchFields->actions();
  for (int field = 0; field < TEnum<TDatabaseSearchField>::Count(); ++field)
    entries.at(TEnum<TDBSearchMode>::Count() + 1 + field)->setChecked(iFields.Contains(TDatabaseSearchField(field)));
  SearchFieldsChanged();
}

// In filter mode the visible rows are filtered anew at once. In search mode the new fields take
// effect with the next Enter, as each search queries the database.
void TDBMainForm::SearchFieldsChanged() {
  fCurrentSearchFieldsValid = false;
  if (fSearchMode == smFilter && !edSearch->text().isEmpty())
    fLibraryItemTreeView->SetTextFilter(edSearch->text(), GetSearchFields());
}

// Switching modes always starts from an empty box and an unfiltered list. A text left over from
// one mode would otherwise seem to apply to the other.
void TDBMainForm::SetSearchMode(TDBSearchMode iMode) {
  fSearchMode = iMode;
  fLibraryItemTreeView->SetTextFilter(QString(), GetSearchFields());
  {
    // With its signals blocked, the box can be cleared without anything reacting to the change.
    // The clear button is therefore hidden by hand below.
    const QSignalBlocker blocker(edSearch);
    edSearch->clear();
  }
  fSearchClear->setVisible(false);
  fSearchOptions->setText(iMode == smSearch ? QStringLiteral("🔍") : QStringLiteral("⏷"));
  edSearch->setPlaceholderText(iMode == smSearch ? Translate("Search...") : Translate("Filter..."));
  // The mode is used as an index, so the group's actions must have been added in enum order.
  fSearchModeGroup->actions().at(iMode)->setChecked(true);
}

// In filter mode each change of the text narrows the list immediately; in search mode it only
// shows or hides the clear button, and SearchEnter does the work.
void TDBMainForm::SearchTextChanged() {
  fSearchClear->setVisible(!edSearch->text().isEmpty());
  if (fSearchMode == smFilter) fLibraryItemTreeView->SetTextFilter(edSearch->text(), GetSearchFields());
}

void TDBMainForm::SearchEnter() {
  const QString text = edSearch->text();
  if (fSearchMode != smSearch || text.isEmpty()) return;
  IConfiguration& config = *Instance()->GetConfig();
  // Both settings default to 0. For MinChars this means no minimum, since the empty text has
  // already been turned away; with MinChars 3, "ab" is refused with a message.
  const int minChars = config.ReadInteger(QStringLiteral("gui"), QStringLiteral("DatabaseSearch"), QStringLiteral("MinChars"), 0);
  const int limit = config.ReadInteger(QStringLiteral("gui"), QStringLiteral("DatabaseSearch"), QStringLiteral("Limit"), 0);
  if (text.length() < minChars) {
    ShowMessage(FormatText(Translate("Please enter at least %d characters."), {minChars}));
    return;
  }
  // Search results belong to no single node, so the tree gives up its selection and its current
  // entry. New or duplicated items are then not filed in a folder the user no longer looks at.
  fLibraryBrowserTree->clearSelection();
  fLibraryBrowserTree->setCurrentIndex(QModelIndex());
  const Ref<IStrings> parameters = MakeRef<TStringsAdapter>();
  parameters->AddValue(QStringLiteral("search"), text);
  parameters->AddValue(QStringLiteral("fields"), SearchFieldsText(GetSearchFields()));
  parameters->AddValue(QStringLiteral("limit"), QString::number(limit));
  fLibraryItemTreeView->SetItemFilter(parameters);
}

// Double clicks ------------------------------------------------------------------------------------

TDBDoubleClickMode TDBMainForm::DoubleClickMode() const {
  // The position of the checked button is the mode, so the four buttons must be stored in enum
  // order. If none is checked, double clicks edit.
  for (int mode = 0; mode < 4; ++mode)
    if (fDoubleClickButtons[mode]->isChecked()) return TDBDoubleClickMode(mode);
  return dcmEdit;
}

void TDBMainForm::SetDoubleClickMode(TDBDoubleClickMode iMode) {
  fDoubleClickButtons[iMode]->setChecked(true);
}

void TDBMainForm::LibraryDblClick() {
  // A double click can also land on the empty area of the list, where there is nothing to act on.
  if (fLibraryItemTreeView->SelectedRows().empty()) return;
  switch (DoubleClickMode()) {
    case dcmEdit:
      EditSelectedItem();
      break;
    case dcmPFL:
      // Of several selected items, only the first is played.
      if (const Ref<IPlaylist> items = fLibraryItemTreeView->GetSelection(); items && items->GetCount() > 0)
        StartPFL(items->GetItem(0));
      break;
    case dcmInsertPlaylist:
      // The slot playlist comes with the Playlist page.
      break;
    case dcmInsertPlayout:
      InsertSelectionIntoPlayout();
      break;
  }
}

void TDBMainForm::InsertSelectionIntoPlayout() {
  // The playout is reached solely through this callback; if nobody has set it, the command does
  // nothing.
  if (OnInsertItems) OnInsertItems(*this, GetSelectedItems());
}

// Without focus and without selected rows the result is an empty playlist, not null, so a receiver
// of OnInsertItems can count it straight away.
Ref<IPlaylist> TDBMainForm::GetSelectedItems() {
  if (fLibraryItemTreeView->hasFocus() || !fLibraryItemTreeView->SelectedRows().empty())
    return fLibraryItemTreeView->GetSelection();
  return CreatePlaylist(Instance());
}

// Item dialogs -------------------------------------------------------------------------------------

void TDBMainForm::EditSelectedItem() {
  const QStringList ids = fLibraryItemTreeView->GetSelectedIDs();
  if (!ids.isEmpty()) EditItemByID(ids.first());
}

// The dialog has no parent and deletes itself on close, so fEditItemForms must lose its pointer
// through OnRelease. The third argument is true only for an existing item when the user lacks the
// level ulManager; for new items it is false whoever the user is. The callbacks are set before
// show, so they are in place for the user's first action.
TEditPlaylistItemForm* TDBMainForm::OpenItemDialog(const Ref<IPlaylistItem>& iItem, bool iNew) {
  auto* dialog = new TEditPlaylistItemForm(nullptr, !iNew, !iNew && !HasLevel(ulManager), false, omDefault, {}, iItem,
                                           Instance());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  if (iNew) dialog->SetIsNew(true);
  dialog->OnRelease = [this](TEditPlaylistItemForm& iDialog) {
    std::erase(fEditItemForms, &iDialog);
  };
  dialog->OnSave = [this](TEditPlaylistItemForm& iDialog, bool& ioSuccess) { EditDialogSave(iDialog, ioSuccess); };
  dialog->OnLoadPrevious = [this](TEditPlaylistItemForm& iDialog) { EditDialogLoadPrevious(iDialog); };
  dialog->OnLoadNext = [this](TEditPlaylistItemForm& iDialog) { EditDialogLoadNext(iDialog); };
  fEditItemForms.push_back(dialog);
  dialog->show();
  return dialog;
}

// Loads the item first and compares its database ID with those of the open dialogs. An item
// already being edited gets its dialog raised and the fresh copy is dropped, so two dialogs cannot
// overwrite each other's changes. Dialogs for new items are skipped because they have no stored
// item to compare.
void TDBMainForm::EditItemByID(const QString& iID) {
  Ref<IPlaylistItem> item;
  try {
    item = fDatabase->CreatePlaylistItem(iID);
  } catch (const std::exception& error) {
    ShowMessage(FormatText(Translate("Error loading item: %s"), {QString::fromUtf8(error.what())}));
    return;
  }
  for (TEditPlaylistItemForm* dialog : fEditItemForms)
    if (dialog->Item() && !dialog->IsNew() && dialog->Item()->GetDatabaseID() == item->GetDatabaseID()) {
      if (dialog->isMinimized()) dialog->showNormal();
      dialog->raise();
      dialog->activateWindow();
      return;
    }
  OpenItemDialog(item, false);
}

void TDBMainForm::ShowNewItemDialog(const Ref<IPlaylistItem>& iItem) {
  OpenItemDialog(iItem, true);
}

// Steps through the list as it is currently shown and wraps at both ends. Adding the count keeps
// the operand of % from going negative: with 5 rows, row 0 and step -1 give (0 - 1 + 5) % 5 = 4,
// and row 4 with step 1 gives 10 % 5 = 0.
void TDBMainForm::LoadNeighbour(TEditPlaylistItemForm& iDialog, int iStep) {
  const int count = fLibraryItemTreeView->RowCount();
  const int row = iDialog.Item() ? fLibraryItemTreeView->RowOfID(iDialog.Item()->GetDatabaseID()) : -1;
  // The dialog's item may no longer be in the list, for instance after another search; the dialog
  // then keeps what it shows.
  if (row < 0 || count == 0) return;
  const int neighbour = (row + iStep + count) % count;
  // The focus moves before the item is loaded. If loading fails, the dialog still holds its former
  // item while the list already points to the neighbour.
  fLibraryItemTreeView->FocusRow(neighbour);
  try {
    iDialog.LoadItem(fDatabase->CreatePlaylistItem(fLibraryItemTreeView->GetDatabaseID(neighbour)), {});
  } catch (const std::exception& error) {
    ShowMessage(FormatText(Translate("Error loading item: %s"), {QString::fromUtf8(error.what())}));
  }
}

void TDBMainForm::EditDialogLoadPrevious(TEditPlaylistItemForm& iDialog) {
  LoadNeighbour(iDialog, -1);
}

void TDBMainForm::EditDialogLoadNext(TEditPlaylistItemForm& iDialog) {
  LoadNeighbour(iDialog, 1);
}

// Only a missing storage is handled here. Other errors pass to the caller, and ioSuccess then
// keeps the value it came with.
void TDBMainForm::EditDialogSave(TEditPlaylistItemForm& iDialog, bool& ioSuccess) {
  try {
    SaveDialogItem(iDialog);
  } catch (const EStorageNotFound& error) {
    // The dialog stays open with its changes, so that the file can be moved into a storage first.
    ShowMessage(FormatText(Translate("Cannot find this file in any Storage: %s"), {error.Message()}));
    ioSuccess = false;
    return;
  }
  ioSuccess = true;
}

void TDBMainForm::SaveDialogItem(TEditPlaylistItemForm& iDialog) {
  if (iDialog.IsNew()) {
    // Only a folder or "Unsorted" can take the new item; any other focused node files it nowhere.
    const int nodeType = fLibraryBrowserTree->FocusedNodeType();
    // Only bnFolder supplies an ID. For "Unsorted", as for the other nodes, the folder passed on
    // is empty.
    const QString folder = nodeType == bnFolder ? fLibraryBrowserTree->FocusedID() : QString();
    const Ref<IPlaylistItem> saved = fDatabase->SavePlaylistItemEx(iDialog.Item(), TDBSaveOptions{soAddItem}, folder);
    // The dialog's item is now the stored one, so that a second OK saves it again instead of adding another.
    iDialog.Item()->SetDatabase(saved->GetDatabase());
    iDialog.Item()->SetDatabaseID(saved->GetDatabaseID());
    // Set only after saving has succeeded: if it throws, the dialog still counts as new and the
    // next attempt adds the item.
    iDialog.SetIsNew(false);
    fLibraryItemTreeView->AddItem(saved);
  } else {
    // Without soAddItem the stored item is updated. The list then refreshes its row instead of
    // getting another one.
    fDatabase->SavePlaylistItemEx(iDialog.Item(), {}, QString());
    fLibraryItemTreeView->UpdateItem(iDialog.Item());
  }
}

// New, duplicated and deleted items ------------------------------------------------------------------

void TDBMainForm::LibraryNewItemMenuClick(int iClassIndex) {
  // The index refers to fDBAddableItemClasses, so the menu has to number its entries in that
  // order. An index out of range is ignored.
  if (iClassIndex < 0 || iClassIndex >= int(fDBAddableItemClasses.size())) return;
  const Ref<IPlaylistItem> item =
      InterfaceCast<IPlaylistItem>(fDBAddableItemClasses[std::size_t(iClassIndex)]->CreateInstance(Instance()));
  // A stream item asks for its address first; cancelling there creates nothing.
  if (InputStreamURL(Instance(), item)) ShowNewItemDialog(item);
}

void TDBMainForm::AddRemoteFile() {
  const QString url = QInputDialog::getText(this, Translate("Insert remote file"), Translate("URL"));
  // Cancelling also yields an empty text, so one test covers both cases.
  if (url.isEmpty()) return;
  ShowNewItemDialog(CreateFilePlaylistItem(Instance(), url, {}));
}

// Turns the first selected item into a new one by clearing its identity and saving it with
// soAddItem; further selected items are ignored.
void TDBMainForm::DuplicateItem() {
  const Ref<IPlaylist> selection = fLibraryItemTreeView->GetSelection();
  if (!selection || selection->GetCount() == 0) return;
  const Ref<IPlaylistItem> item = selection->GetItem(0);
  if (const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(item)) {
    const TFilenameType kind = GetFilenameType(file->GetFilename());
    // Items whose file is local or on a database server are refused. Items that are not file
    // items, and file items of other kinds, go on.
    if (kind == ftLocal || kind == ftDBServer) throw EMessage(Translate("File items cannot be duplicated."));
  }
  // Both values must be cleared before saving, otherwise the copy would still carry the identity
  // of the original.
  item->SetDatabase(QString());
  item->SetDatabaseID(QString());
  const int nodeType = fLibraryBrowserTree->FocusedNodeType();
  const QString folder = nodeType == bnFolder ? fLibraryBrowserTree->FocusedID() : QString();
  fDatabase->SavePlaylistItemEx(item, TDBSaveOptions{soAddItem}, folder);
  fLibraryItemTreeView->Reload();
}

// In a folder the user can choose between deleting the items and merely taking them out of the
// folder; elsewhere only deletion makes sense and a plain confirmation is enough.
void TDBMainForm::DeleteSelectedItems() {
  const QStringList ids = fLibraryItemTreeView->GetSelectedIDs();
  if (ids.isEmpty()) return;
  if (fLibraryBrowserTree->FocusedNodeType() == bnFolder) {
    const int choice = ShowChoiceDialog(
        Translate("Delete from Library"),
        Translate("Do you want to delete the selected items from the database or remove them from this folder only?"),
        {Translate("Delete from database"), Translate("Remove from folder"), Translate("Cancel")}, 1, tiQuestion);
    // The answers count from 0 in the order of the captions. Cancel is 2 and matches neither
    // branch, so nothing happens.
    if (choice == 0) {
      DeleteItemsAndFiles(ids);
    } else if (choice == 1) {
      // Removal is a POST to the folder's item list, with the parameter "delete" and the IDs as a
      // JSON-like array. The items themselves stay in the database, and the rows disappear only
      // once the request has returned without an exception.
      const Ref<IStrings> parameters = MakeRef<TStringsAdapter>();
      parameters->Add(QStringLiteral("delete"));
      const Ref<IPersistentArray> document = CreatePersistentArray();
      for (const QString& id : ids) document->AddString(id);
      fDatabase->ProcessRequest(QStringLiteral("POST"),
                                QStringLiteral("/folders/%1/items").arg(fLibraryBrowserTree->FocusedID()), parameters,
                                document, Ref<IProgressIndicator>(this));
      fLibraryItemTreeView->DeleteRowsOfIDs(ids);
    }
    return;
  }
  if (ConfirmYesNo(Translate("Delete selected items from database? This cannot be undone."))) DeleteItemsAndFiles(ids);
}

// Runs in two passes: database entries first, collecting the file names they leave behind, then
// the files. The block closes the progress window before DeleteFiles starts asking its questions.
void TDBMainForm::DeleteItemsAndFiles(const QStringList& iIDs) {
  QStringList files;
  {
    const Ref<TProgressFormWrapper> progress =
        MakeRef<TProgressFormWrapper>(Instance(), true, iIDs.size(), Translate("Deleting..."));
    progress->StartProgress();
    // The progress window stops also when an error escapes.
    const std::shared_ptr<void> stop(nullptr, [&](void*) { progress->StopProgress(); });
    for (int i = 0; i < iIDs.size(); ++i) {
      const QString& id = iIDs[i];
      progress->SetCurrentItem(id);
      try {
        const QString file = fDatabase->DeleteItemByID(id);
        if (!file.isEmpty()) files.append(file);
        // The row goes only after the database has deleted the item, so a failed item stays
        // visible.
        fLibraryItemTreeView->DeleteRowsOfIDs({id});
        progress->StepIt();
      } catch (const std::exception& error) {
        const TAbortRetryIgnore answer = progress->QueryAbortRetryIgnore(
            FormatText(Translate("Error deleting item %s: %s"), {id, QString::fromUtf8(error.what())}));
        // Abort leaves the loop but not the method: files of items already deleted are still
        // offered for deletion. For Retry, the decrement cancels the loop's increment, so index 4
        // becomes 3 and then 4 again. Ignore simply moves on to the next item.
        if (answer == ariAbort) break;
        if (answer == ariRetry) --i;
      }
    }
  }
  DeleteFiles(files);
}

void TDBMainForm::DeleteFiles(const QStringList& iFilenames) {
  // The ID is escaped so that special characters in it match literally. For an ID "db1", the name
  // "dbserver:db1:music:a/b.mp3" matches with "a/b.mp3" as the second group, which is the path
  // shown to the user.
  const QRegularExpression ownFile(QStringLiteral("^dbserver:") + QRegularExpression::escape(fDatabase->GetDatabaseID()) +
                                   QStringLiteral(":(\\S+):(.*)"));
  bool yesToAll = false;
  for (const QString& name : iFilenames) {
    const TFilenameType kind = GetFilenameType(name);
    QString path;
    if (kind == ftLocal) {
      path = name;
    } else if (const QRegularExpressionMatch match = ownFile.match(name); kind == ftDBServer && match.hasMatch()) {
      path = match.captured(2);
    } else {
      // Files of other databases and other kinds are not this library's to delete.
      continue;
    }
    if (!yesToAll) {
      // The answers are 0 for Yes, 1 for Yes to All, 2 for No and 3 for No to All. "No to All" and
      // a negative result end the method, though files deleted before that stay deleted.
      const int answer = ShowChoiceDialog(Translate("Confirmation"),
                                          FormatText(Translate("Delete file \"%s\" from disk?"), {path}),
                                          {Translate("Yes"), Translate("Yes to All"), Translate("No"), Translate("No to All")},
                                          2, tiQuestion);
      if (answer == 3 || answer < 0) return;
      if (answer == 2) continue;
      yesToAll = answer == 1;
    }
    try {
      if (kind == ftLocal) {
        QFile file(path);
        // remove reports failure by its return value; throwing turns it into the same kind of
        // error as a refusal by the database, so one handler serves both. The loop then continues
        // with the next file.
        if (!file.remove()) throw Exception(file.errorString());
      } else {
        // The database gets the complete name, not the shortened path that was displayed.
        fDatabase->DeleteFile(name);
      }
    } catch (const std::exception& error) {
      // The failure's own text: the system's last error says nothing about a database server's refusal.
      ShowMessage(FormatText(Translate("Error deleting \"%s\": %s"), {path, QString::fromUtf8(error.what())}));
    }
  }
}

// Folders and other library commands ---------------------------------------------------------------

void TDBMainForm::NewFolder() {
  fLibraryBrowserTree->NewFolder();
}

void TDBMainForm::DeleteFolder() {
  if (ConfirmYesNo(Translate("Do you really want to delete this folder?"))) fLibraryBrowserTree->DeleteFolder();
}

// Also called from the import and synchronisation windows when they are done, to bring their
// changes into the list.
void TDBMainForm::ReloadLibrary() {
  fLibraryItemTreeView->Reload();
}

// The mode doubles as enum value and as index of its menu action, so the actions must be stored in
// enum order.
void TDBMainForm::SetShowItemColors(int iMode) {
  fLibraryItemTreeView->SetShowItemColors(TShowItemColors(iMode));
  fAcShowItemColors[iMode]->setChecked(true);
}
