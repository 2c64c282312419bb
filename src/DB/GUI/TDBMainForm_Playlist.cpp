/*
 * Builds the playlist page of the database window and runs the life of one stored hour: load,
 * edit, merge, save, import and export. LoadSlot fills fPlaylistInfo, which holds the edited
 * content, the copy it started from, its version and its hash; edits are measured against that
 * hash. PlaylistSave writes the content back, and on a conflict CheckConflictAndSave merges in
 * what another user stored before the save is tried again. Whatever replaces the shown hour goes
 * through LoadSlot, either unforced, so that it asks about unsaved changes, or forced, when
 * nothing more is to be asked.
 */
#include "DB/GUI/TDBMainForm.h"

#include "DB/DBTools.h"
#include "DB/EDBBackendException.h"
#include "DB/GUI/TDBBatchPlaylistExportForm.h"
#include "DB/GUI/TDBBatchPlaylistImportForm.h"
#include "DB/GUI/TDBPlaylistImportSelectFilesForm.h"
#include "DB/GUI/TDBSchedulerPreviewForm.h"
#include "DB/GUI/TDBSelectPlaylistForm.h"
#include "DB/GUI/TDatabasePlaylist.h"
#include "DB/GUI/TreeViews/TDBMainTextPlaylistTreeView.h"
#include "DB/SlotTime.h"
#include "DB/TPlaylistVersionInfo.h"
#include "GUI/Editors/TEditAttributesForm.h"
#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/Editors/TMergePlaylistsForm.h"
#include "GUI/Editors/TMixEditorForm.h"
#include "GUI/MenuTools.h"
#include "GUI/MessageDialogs.h"
#include "GUI/PlaylistFileDialogs.h"
#include "GUI/PlaylistRoutines.h"
#include "GUI/TProgressForm.h"
#include "Playlist/TPlaylistMerger.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistStorage.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// PlaylistSave stamps this copy, not the version it holds, so a failed save leaves the loaded
// version as it was.
Ref<IPlaylistVersionInfo> CopyOfVersion(const Ref<IPlaylistVersionInfo>& iVersion) {
  return Supports<IPlaylistVersionInfo>(iVersion->Clone());
}

}  // namespace

// Layout ---------------------------------------------------------------------------------------------

QWidget* TDBMainForm::BuildPlaylistPage() {
  // Uses fLibraryPane, fSubPlaylists, fDatabase and fPlaylistInfo.Content, so these must exist
  // before the page is built. The library pane is a single widget that starts on the Library tab
  // and is moved by PlaylistPageChanged.
  fPages = new QTabWidget(this);
  fPages->setDocumentMode(true);
  fLibraryPage = new QWidget(fPages);
  auto* libraryLayout = new QVBoxLayout(fLibraryPage);
  libraryLayout->setContentsMargins(0, 0, 0, 0);
  libraryLayout->addWidget(fLibraryPane);

  auto* page = new QWidget(fPages);
  auto* top = new QWidget(page);
  dtpPlaylistDate = new QDateEdit(top);
  dtpPlaylistDate->setCalendarPopup(true);
  dtpPlaylistDate->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
  // Wide enough for the longest day and month names of the long format, with the drop-down button.
  int widestDate = 0;
  // The 21st to the 27th are seven days in a row, so each month is measured with every weekday and
  // with a two-digit day, 84 texts in all.
  for (int day = 1; day <= 7; ++day)
    for (int month = 1; month <= 12; ++month)
      widestDate = std::max(widestDate, dtpPlaylistDate->fontMetrics().horizontalAdvance(
                                            QLocale().toString(QDate(2000, month, 20 + day), QLocale::LongFormat)));
  dtpPlaylistDate->setMinimumWidth(widestDate + 48);
  cbPlaylistHour = new QComboBox(top);
  // Item index and hour are the same number, which PlaylistDateChange and ShowSlotInSelectors rely
  // on.
  for (int hour = 0; hour < 24; ++hour) cbPlaylistHour->addItem(QStringLiteral("%1:00").arg(hour));
  auto* toolbar = new QToolBar(top);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  BuildPlaylistActions(*toolbar);
  auto* topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(4, 2, 4, 2);
  topLayout->addWidget(dtpPlaylistDate);
  topLayout->addWidget(cbPlaylistHour);
  topLayout->addWidget(toolbar, 1);
  // dateChanged is also emitted when code sets the date. Without the test of fShowingSlot,
  // ShowSlotInSelectors would start another load while the hour box may still show the old hour.
  connect(dtpPlaylistDate, &QDateEdit::dateChanged, this, [this] {
    if (!fShowingSlot) ShowingErrors([this] { PlaylistDateChange(); })();
  });
  // activated comes only from the user, not from setCurrentIndex, so no guard is needed here.
  connect(cbPlaylistHour, &QComboBox::activated, this, [this] { ShowingErrors([this] { PlaylistDateChange(); })(); });

  fPlaylistSplitter = new QSplitter(Qt::Vertical, page);
  auto* playlistPart = new QWidget(fPlaylistSplitter);
  tcSubPlaylist = new QTabBar(playlistPart);
  tcSubPlaylist->setDocumentMode(true);
  tcSubPlaylist->setExpanding(false);
  // The tab index is the sub-playlist number that LoadSlot passes to the database, so the tabs
  // must keep the order of fSubPlaylists.
  for (int index = 0; index < fSubPlaylists->GetCount(); ++index) tcSubPlaylist->addTab(fSubPlaylists->GetItem(index));
  tcSubPlaylist->setVisible(fSubPlaylists->GetCount() > 1);
  tcSubPlaylist->installEventFilter(this);
  fPlaylistTreeView = new TDBMainTextPlaylistTreeView(
      playlistPart, Instance(), QStringLiteral("DBMainPlaylist ") + fDatabase->GetDatabaseID(), fDatabase);
  fPlaylistTreeView->SetReadOnly(!HasLevel(ulDJ));
  // The view is bound to this one list object. LoadSlot and CheckConflictAndSave therefore refill
  // Content in place; putting another object into the field would leave the view on the old list.
  fPlaylistTreeView->SetList(fPlaylistInfo.Content);
  fPlaylistTreeView->OnMixEditor = [this](const Ref<IPlaylist>& iItems, bool iZoom) { OpenMixEditor(iItems, iZoom); };
  connect(fPlaylistTreeView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    UpdateActions();
    UpdateStatusText();
  });
  edPlaylistAttributes = new QLineEdit(playlistPart);
  edPlaylistAttributes->setReadOnly(true);
  edPlaylistAttributes->installEventFilter(this);
  btnPlaylistAttributes = new QPushButton(Translate("Edit Attributes..."), playlistPart);
  connect(btnPlaylistAttributes, &QPushButton::clicked, this,
          [this] { ShowingErrors([this] { EditPlaylistAttributes(); })(); });
  auto* attributes = new QHBoxLayout;
  attributes->addWidget(edPlaylistAttributes, 1);
  attributes->addWidget(btnPlaylistAttributes);
  auto* playlistLayout = new QVBoxLayout(playlistPart);
  playlistLayout->setContentsMargins(0, 0, 0, 0);
  playlistLayout->setSpacing(0);
  playlistLayout->addWidget(tcSubPlaylist);
  playlistLayout->addWidget(fPlaylistTreeView, 1);
  playlistLayout->addLayout(attributes);
  fPlaylistSplitter->addWidget(playlistPart);

  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->addWidget(top);
  pageLayout->addWidget(fPlaylistSplitter, 1);
  // The order of the tabs is fixed: PlaylistPageChanged and ShowPlaylistPage take index 1 for the
  // Playlist page.
  fPages->addTab(fLibraryPage, Translate("Library"));
  fPages->addTab(page, Translate("Playlist"));
  // Connected after both tabs are added, because adding the first tab already emits
  // currentChanged.
  connect(fPages, &QTabWidget::currentChanged, this, [this] { PlaylistPageChanged(); });
  return fPages;
}

// Creates the actions and places them in toolbar order. fAcVoiceTracking and fAddableItemClasses
// are used here, so both must be set up earlier.
void TDBMainForm::BuildPlaylistActions(QToolBar& ioToolbar) {
  // Wraps the handler in ShowingErrors, so that commands can simply throw, as PlaylistSave and
  // ImportPlaylistContents do.
  const auto action = [this](const QString& iCaption, std::function<void()> iDo) {
    auto* result = new QAction(iCaption, this);
    connect(result, &QAction::triggered, this, [iDo = std::move(iDo)] { ShowingErrors(iDo)(); });
    return result;
  };
  const auto dropDown = [&](QAction* iAction, QMenu* iMenu, QToolButton::ToolButtonPopupMode iMode) {
    iAction->setMenu(iMenu);
    ioToolbar.addAction(iAction);
    // The tool button exists only once the action is in the toolbar, so the popup mode has to be
    // set after addAction.
    if (auto* button = qobject_cast<QToolButton*>(ioToolbar.widgetForAction(iAction))) button->setPopupMode(iMode);
  };
  fAcPlaylistPrevious = action(Translate("Previous"), [this] { PlaylistPrevious(); });
  fAcPlaylistNext = action(Translate("Next"), [this] { PlaylistNext(); });
  fAcPlaylistSelect = action(Translate("Go To..."), [this] { PlaylistSelect(); });
  fAcPlaylistSave = action(Translate("Save"), [this] { PlaylistSave(); });
  fAcPlaylistSave->setShortcut(QKeySequence::Save);
  fAcPlaylistDelete = action(Translate("Delete"), [this] { PlaylistDelete(); });
  fAcPlaylistMixEditor = action(Translate("Mix Editor"), [this] {
    OpenMixEditor(Supports<IPlaylist>(fPlaylistTreeView->GetSelection()), false);
  });
  for (QAction* entry : {fAcPlaylistPrevious, fAcPlaylistNext, fAcPlaylistSelect, fAcPlaylistSave, fAcPlaylistMixEditor})
    ioToolbar.addAction(entry);
  ioToolbar.addAction(fAcVoiceTracking);

  auto* insertMenu = new QMenu(this);
  // The tag of a menu entry is the index PlaylistInsertMenuClick looks up in fAddableItemClasses,
  // so that list must not be reordered once the menu is built.
  BuildFactoryClassMenu(*insertMenu, fAddableItemClasses,
                        [this](int iTag) { ShowingErrors([this, iTag] { PlaylistInsertMenuClick(iTag); })(); });
  // Has no handler of its own: with InstantPopup a click on the button just opens the menu.
  fAcPlaylistInsert = new QAction(Translate("Insert"), this);
  dropDown(fAcPlaylistInsert, insertMenu, QToolButton::InstantPopup);
  ioToolbar.addAction(fAcPlaylistDelete);

  auto* importMenu = new QMenu(this);
  fAcPlaylistImportSingle = action(Translate("Single Playlist..."), [this] { PlaylistImportSingle(); });
  fAcPlaylistImportMulti = action(Translate("Multiple Playlists..."), [this] { PlaylistImportMulti(); });
  fAcPlaylistImportContents = action(Translate("Playlist Contents..."), [this] { ImportPlaylistContents(); });
  importMenu->addActions({fAcPlaylistImportSingle, fAcPlaylistImportMulti, fAcPlaylistImportContents});
  fAcPlaylistImport = new QAction(Translate("Import"), this);
  dropDown(fAcPlaylistImport, importMenu, QToolButton::InstantPopup);

  auto* exportMenu = new QMenu(this);
  fAcPlaylistExportSingle = action(Translate("This Playlist..."), [this] { PlaylistExportSingle(); });
  fAcPlaylistExportMulti = action(Translate("Multiple Playlists..."), [this] { PlaylistExportMulti(); });
  exportMenu->addActions({fAcPlaylistExportSingle, fAcPlaylistExportMulti});
  // With MenuButtonPopup only the arrow opens the menu; a click on the button itself exports the
  // shown playlist.
  fAcPlaylistExport = action(Translate("Export"), [this] { PlaylistExportSingle(); });
  dropDown(fAcPlaylistExport, exportMenu, QToolButton::MenuButtonPopup);
  BuildGenerateActions(ioToolbar);

  fAcWaitHard = new QAction(Translate("Wait for hard fixed time items"), this);
  fAcWaitSoft = new QAction(Translate("Wait for soft fixed time items"), this);
  for (QAction* wait : {fAcWaitHard, fAcWaitSoft}) {
    wait->setCheckable(true);
    // triggered is emitted for the user's clicks but not for setChecked, so SetBacktimingOptions
    // can set the check marks without coming back here. Both actions are read each time, because
    // the options are replaced as a whole.
    connect(wait, &QAction::triggered, this, [this] {
      TBacktimingOptions options;
      if (fAcWaitHard->isChecked()) options.Include(btoWaitHard);
      if (fAcWaitSoft->isChecked()) options.Include(btoWaitSoft);
      SetBacktimingOptions(options);
    });
  }
}

void TDBMainForm::PlaylistPageChanged() {
  // The library pane goes with the page shown: below the playlist on the Playlist page.
  if (fPages->currentIndex() == 1) {
    // addWidget takes the pane away from its former parent. It lands behind the playlist part at
    // index 1, which the stretch factors of 3 to 2 depend on.
    fPlaylistSplitter->addWidget(fLibraryPane);
    fPlaylistSplitter->setStretchFactor(0, 3);
    fPlaylistSplitter->setStretchFactor(1, 2);
  } else {
    fLibraryPage->layout()->addWidget(fLibraryPane);
  }
  // A widget is hidden when its parent changes, so it has to be shown again after the move.
  fLibraryPane->show();
  UpdateActions();
  UpdateStatusText();
}

void TDBMainForm::ShowPlaylistPage() { fPages->setCurrentIndex(1); }

// Loading and navigation -----------------------------------------------------------------------------

bool TDBMainForm::LoadSlot(int iSubPlaylist, bool iForce, TDateTime iSlot) {
  // Cutting to the whole hour first lets the comparison below recognise a time within the shown
  // hour as the same slot.
  iSlot = SlotWholeHour(iSlot);
  // Unforced, this returns false if the slot is already shown or the user cancels, and nothing has
  // changed then. Forced, it reloads even the shown slot and drops unsaved edits without asking,
  // so the caller must have settled that. True means the slot was changed, even if reading it
  // failed.
  if (!iForce) {
    if (iSlot == fPlaylistSlot && iSubPlaylist == fSubPlaylist) return false;
    if (!QuerySaveModified()) return false;
  }
  // Set before reading, so that after an error the window stands on the requested slot, emptied,
  // and not on the former one.
  fPlaylistSlot = iSlot;
  fSubPlaylist = iSubPlaylist;
  if (iSubPlaylist < tcSubPlaylist->count()) tcSubPlaylist->setCurrentIndex(iSubPlaylist);
  TPlaylistInfo& info = fPlaylistInfo;
  try {
    Ref<IPlaylistVersionInfo> version;
    const Ref<IPlaylist> stored = fDatabase->GetPlaylistEx(iSlot, fDatabase->GetStation(), iSubPlaylist, version);
    info.Content->Assign(stored);
    // The base of merges must not share the items the user edits.
    info.OrigContent->AssignCopy(stored);
    info.VersionInfo = version;
    // Taken from the content just assigned; PlaylistContentChanged compares later edits with it.
    info.Hash = info.Content->GetHash(0);
    info.HashDiffers = false;
    info.Attributes->Assign(fDatabase->GetPlaylistAttributes(iSlot));
    info.AttributesChanged = false;
    // Set last, so it is true only if playlist and attributes were both read.
    info.Loaded = true;
  } catch (const std::exception& error) {
    // What was shown belongs to another slot: it must not be saved under this one.
    info.Content->Clear();
    info.OrigContent->Clear();
    info.VersionInfo = MakeRef<TPlaylistVersionInfo>(Instance());
    info.Hash = info.Content->GetHash(0);
    info.HashDiffers = false;
    info.Attributes->Clear();
    info.AttributesChanged = false;
    // PlaylistSave refuses to run while this is false; otherwise the emptied list could be written
    // over an hour that merely failed to load.
    info.Loaded = false;
    ShowSlotInSelectors();
    UpdateAttributesText();
    UpdateActions();
    // Comes after the controls are refreshed, so that they already show the emptied slot when the
    // error is reported.
    ShowException(error);
    return true;
  }
  ShowSlotInSelectors();
  UpdateAttributesText();
  UpdateActions();
  UpdateStatusText();
  return true;
}

// Returns true if the caller may go on and replace the shown playlist. Unmodified content passes
// without a question, No gives the changes up, and any answer other than Yes or No, such as
// closing the dialog, keeps the caller from loading.
bool TDBMainForm::QuerySaveModified() {
  if (!fPlaylistInfo.IsModified()) return true;
  switch (ConfirmYesNoCancel(Translate("Playlist has been modified. Save it?"))) {
    case mrYes:
      PlaylistSave();
      return true;
    case mrNo:
      return true;
    default:
      return false;
  }
}

void TDBMainForm::ShowSlotInSelectors() {
  // Keeps the dateChanged handler from loading while date and hour are set one after the other.
  fShowingSlot = true;
  dtpPlaylistDate->setDate(DateTimeToQDateTime(DateOf(fPlaylistSlot)).date());
  cbPlaylistHour->setCurrentIndex(SlotHourOf(fPlaylistSlot));
  fShowingSlot = false;
}

void TDBMainForm::PlaylistDateChange() {
  const TDateTime day = QDateTimeToDateTime(dtpPlaylistDate->date().startOfDay());
  // If the user cancels, the selectors already show the new choice, so they are put back to the
  // slot that is still loaded.
  if (!LoadSlot(fSubPlaylist, false, SlotOf(day, cbPlaylistHour->currentIndex()))) ShowSlotInSelectors();
}

// Unforced, like PlaylistNext, so LoadSlot asks about unsaved changes before it leaves the hour.
void TDBMainForm::PlaylistPrevious() { LoadSlot(fSubPlaylist, false, SlotAddHours(fPlaylistSlot, -1)); }

void TDBMainForm::PlaylistNext() { LoadSlot(fSubPlaylist, false, SlotAddHours(fPlaylistSlot, 1)); }

void TDBMainForm::SubPlaylistTabClick(int iIndex) {
  // A negative index stands for no tab, and the shown tab needs no reload.
  if (iIndex < 0 || iIndex == fSubPlaylist) return;
  // The user has just decided about the shown playlist: loading must not ask again.
  if (QuerySaveModified()) LoadSlot(iIndex, true, fPlaylistSlot);
}

void TDBMainForm::PlaylistSelect() {
  // Asked before the dialog opens, because the slot is reloaded whichever way the dialog ends.
  if (!QuerySaveModified()) return;
  TDBSelectPlaylistForm dialog(this, Instance(), fDatabase, fSubPlaylist, fPlaylistSlot);
  // The user has just decided about the shown playlist, and the dialog may have deleted or
  // changed stored playlists: the slot loads again without asking.
  if (dialog.exec() == QDialog::Accepted)
    LoadSlot(dialog.SelectedSubPlaylist(), true, dialog.SelectedSlot());
  else
    LoadSlot(fSubPlaylist, true, fPlaylistSlot);
}

void TDBMainForm::PlaylistContentChanged() {
  // Once the hash has differed, the flag stays set until a load or a save resets it. Further edits
  // then cost no new hash, and undoing an edit by hand does not clear the mark.
  if (!fPlaylistInfo.HashDiffers) fPlaylistInfo.HashDiffers = fPlaylistInfo.Content->GetHash(0) != fPlaylistInfo.Hash;
  UpdateActions();
  UpdateStatusText();
}

// Saving -------------------------------------------------------------------------------------------

void TDBMainForm::StampVersionInfo(const Ref<IPlaylistVersionInfo>& ioVersionInfo) {
  // These three values are what MergeStoredPlaylist shows to another user whose save conflicts
  // with this one.
  ioVersionInfo->SetEditUser(GetLocalUserName());
  ioVersionInfo->SetEditComputer(GetLocalComputerName());
  ioVersionInfo->SetEditTime(Clock().Now());
}

// Saves without force and repeats for as long as the database reports a conflict and the merge
// succeeds. Returns false if the conflict was not resolved; other failures are thrown. The stored
// state in fPlaylistInfo is renewed only after the database has accepted the playlist.
bool TDBMainForm::PlaylistSave() {
  TPlaylistInfo& info = fPlaylistInfo;
  if (!info.Loaded) throw Exception(Translate("The playlist of this hour could not be loaded; it cannot be saved."));
  // Put back on every way out, exceptions included.
  const QScopedValueRollback saving(fSavingPlaylist, true);
  for (;;) {
    // Made anew in each pass, since a merge replaces info.VersionInfo with the version the other
    // user stored.
    const Ref<IPlaylistVersionInfo> stamped = CopyOfVersion(info.VersionInfo);
    StampVersionInfo(stamped);
    try {
      fDatabase->SavePlaylistEx(fPlaylistSlot, fSubPlaylist, info.Content, stamped, false);
    } catch (const EDBBackendException& error) {
      // 409 is the code for a conflict: the stored playlist is no longer the one this version was
      // loaded from.
      if (error.Code() != 409) throw;
      if (!CheckConflictAndSave()) return false;
      // The merged content still has to be saved. If someone stores again in the meantime, the
      // next pass meets a new conflict and merges once more.
      continue;
    }
    // What was just saved becomes the base for the next merge. It is a copy, so later edits to
    // Content do not alter it.
    info.OrigContent->AssignCopy(info.Content);
    info.VersionInfo = stamped;
    info.Hash = info.Content->GetHash(0);
    info.HashDiffers = false;
    // Attributes are stored separately, after the playlist. If this call throws, AttributesChanged
    // stays set and the next save tries them again.
    if (info.AttributesChanged) fDatabase->SavePlaylistAttributes(fPlaylistSlot, info.Attributes);
    info.AttributesChanged = false;
    UpdateActions();
    return true;
  }
}

// Merges but does not save, despite its name; the saving is done by the next pass in PlaylistSave.
// It compares the playlist as loaded, the edited one and the one now stored. On false,
// fPlaylistInfo is left unchanged.
bool TDBMainForm::CheckConflictAndSave() {
  // Restores the former value, so called from PlaylistSave it leaves the flag set for the rest of
  // that save.
  const QScopedValueRollback merging(fSavingPlaylist, true);
  Ref<IPlaylistVersionInfo> theirsVersion;
  const Ref<IPlaylist> theirs =
      fDatabase->GetPlaylistEx(fPlaylistSlot, fDatabase->GetStation(), fSubPlaylist, theirsVersion);
  TPlaylistMerger merger(Instance(), 3);
  merger.SetPlaylist(msBase, fPlaylistInfo.OrigContent);
  merger.SetPlaylist(msOurs, fPlaylistInfo.Content);
  merger.SetPlaylist(msTheirs, theirs);
  merger.Diff();
  // State conflicts go to the stored side without a question, so the user is asked only about what
  // is still open after that.
  merger.AutoResolve(icState, crTheirs);
  Ref<IPlaylist> merged;
  // The user sees a dialog only if the automatic merge does not succeed; changes that do not clash
  // are joined silently.
  if (!merger.TryMerge(merged)) {
    if (!MergeStoredPlaylist(merger, theirsVersion)) return false;
    if (!merger.TryMerge(merged)) {
      ShowMessage(Translate("Something went wrong during merge, aborting."));
      return false;
    }
  }
  // The merged playlist holds the sides' own items: Content takes copies, so that neither side's
  // playlist shares them. The merge knows no hour: the times stay those of the slot.
  merged->SetBaseTime(fPlaylistInfo.Content->GetBaseTime());
  fPlaylistInfo.Content->AssignCopy(merged);
  // Base and version must move to the stored playlist together. The next save then counts as based
  // on that version, and a further conflict compares against it instead of the playlist first
  // loaded.
  fPlaylistInfo.OrigContent->AssignCopy(theirs);
  fPlaylistInfo.VersionInfo = theirsVersion;
  PlaylistContentChanged();
  return true;
}

// Asks how to settle the open item conflicts and records the answer in ioMerger; the caller then
// runs TryMerge again. Returns false only for Cancel or if the manual merge form is not accepted.
bool TDBMainForm::MergeStoredPlaylist(TPlaylistMerger& ioMerger, const Ref<IPlaylistVersionInfo>& iTheirs) {
  const QString content =
      Translate("The playlist was modified by another user.") + QStringLiteral("\n\n") +
      FormatText(Translate("User: %s"), {iTheirs->GetEditUser()}) + QLatin1Char('\n') +
      FormatText(Translate("Computer: %s"), {iTheirs->GetEditComputer()}) + QLatin1Char('\n') +
      FormatText(Translate("Date/time: %s"), {FormatDateTimePlain(QStringLiteral("dddddd tt"), iTheirs->GetEditTime())}) +
      QLatin1Char('\n') + FormatText(Translate("Version: %s"), {iTheirs->GetVersion()}) + QStringLiteral("\n\n") +
      Translate("Some items where modified by both parties. How do you want to handle these changes?");
  const int choice = ShowChoiceDialog(Translate("Conflict detected"), content,
                                      {Translate("Save anyway (discard changes from other person)"),
                                       Translate("Discard my changes"), Translate("Keep both changes"),
                                       Translate("View changes and resolve manually"), Translate("Cancel")},
                                      0, tiInformation);
  // The case numbers are the positions in the list of choices above, so both must be changed
  // together.
  switch (choice) {
    case 0:
      ioMerger.AutoResolve(icItem, crOurs);
      return true;
    case 1:
      ioMerger.AutoResolve(icItem, crTheirs);
      return true;
    case 2:
      ioMerger.AutoResolve(icItem, crBoth);
      return true;
    case 3: {
      // The form works on the caller's merger, so what is resolved there counts in the second
      // TryMerge.
      TMergePlaylistsForm form(this, ioMerger, Instance());
      return form.exec() == QDialog::Accepted;
    }
    case 4:
      return false;
    default:
      // Closed without a choice: merge with what is resolved.
      return true;
  }
}

// Stores imported playlists one slot after the other. Each is tried without force unless
// iOverwrite is set, and the user is asked only when the database reports a conflict. Cancelling
// ends the run, but the slots stored up to then remain stored.
void TDBMainForm::SaveSlotPlaylists(int iSubPlaylist,
                                    const std::vector<std::pair<TDateTime, Ref<IPlaylist>>>& iPlaylists,
                                    bool iOverwrite) {
  const Ref<TProgressFormWrapper> progress =
      MakeRef<TProgressFormWrapper>(Instance(), true, std::int64_t(iPlaylists.size()), Translate("Saving playlists..."));
  progress->StartProgress();
  bool skipAll = false;
  for (const auto& [slot, playlist] : iPlaylists) {
    progress->SetCurrentItem(FormatDateTimePlain(QStringLiteral("dddddd t"), slot));
    bool force = iOverwrite;
    // Tries the same slot again until it is saved or skipped. An answer other than the three
    // choices leaves force unset, so the question comes up again.
    for (bool saved = false; !saved;) {
      // A new version info, not one loaded from the database: these playlists do not derive from
      // what the slot holds now.
      const Ref<IPlaylistVersionInfo> version = MakeRef<TPlaylistVersionInfo>(Instance());
      StampVersionInfo(version);
      try {
        fDatabase->SavePlaylistEx(slot, iSubPlaylist, playlist, version, force);
        saved = true;
      } catch (const EDBBackendException& error) {
        if (error.Code() != 409) throw;
        // Leaves only the inner loop, so the progress still counts the skipped slot.
        if (skipAll) break;
        bool remember = false;
        const int choice = ShowChoiceDialog(
            Translate("Overwrite existing playlists"),
            FormatText(Translate("The playlist for %s already exists in the database. Overwrite it?"),
                       {FormatDateTimePlain(QStringLiteral("dddddd, tt"), slot)}),
            {Translate("Overwrite"), Translate("Skip"), Translate("Cancel")}, 0, tiInformation,
            Translate("Remember decision"), &remember);
        if (choice == 0) {
          force = true;
          // Later slots start with force and raise no question. A remembered Overwrite at the
          // second of five slots covers the third to the fifth as well.
          if (remember) iOverwrite = true;
        } else if (choice == 1) {
          // If remembered, later slots that already exist are passed over silently, while free
          // ones are still saved.
          skipAll = remember;
          break;
        } else if (choice == 2) {
          return;
        }
      }
    }
    progress->StepIt();
    if (progress->WasCanceled()) return;
  }
}

// Attributes -----------------------------------------------------------------------------------------

void TDBMainForm::EditPlaylistAttributes() {
  TEditAttributesForm dialog(this, fPlaylistStandardAttributes, Instance());
  dialog.SetValues(fPlaylistInfo.Attributes);
  if (dialog.exec() != QDialog::Accepted) return;
  // Changes only the values in memory; PlaylistSave writes them because AttributesChanged is set.
  // Pressing OK sets that flag even if no value was altered.
  fPlaylistInfo.Attributes->Assign(dialog.GetValues());
  fPlaylistInfo.AttributesChanged = true;
  UpdateAttributesText();
  UpdateActions();
}

void TDBMainForm::UpdateAttributesText() {
  QStringList parts;
  const Ref<IStrings>& attributes = fPlaylistInfo.Attributes;
  for (int index = 0; index < attributes->GetCount(); ++index) {
    const QString name = attributes->GetName(index);
    const QString value = attributes->GetValueFromIndex(index);
    const Ref<IStandardAttribute> standard =
        fPlaylistStandardAttributes ? fPlaylistStandardAttributes->FindByName(name) : nullptr;
    // Known attributes are formatted by their kind, others show the stored text. Two of them read
    // like "Name: value, Other: value".
    parts << name + QStringLiteral(": ") + (standard ? FormatAttributeValueText(standard->GetKind(), value) : value);
  }
  edPlaylistAttributes->setText(parts.join(QStringLiteral(", ")));
}

// Playlist commands ----------------------------------------------------------------------------------

void TDBMainForm::PlaylistDelete() { fPlaylistTreeView->DeleteSelected(); }

void TDBMainForm::PlaylistInsertMenuClick(int iClassIndex) {
  // The tag comes from the menu, so it is checked before it is used as an index.
  if (iClassIndex < 0 || iClassIndex >= int(fAddableItemClasses.size())) return;
  const Ref<IPlaylistItem> item =
      InterfaceCast<IPlaylistItem>(fAddableItemClasses[std::size_t(iClassIndex)]->CreateInstance(Instance()));
  // Nothing has been inserted up to this point, so giving up here or in the editor just drops the
  // new item.
  if (!InputStreamURL(Instance(), item)) return;
  TEditPlaylistItemForm dialog(this, false, false, false, omFirst, {}, item, Instance());
  if (dialog.exec() != QDialog::Accepted) return;
  Ref<IBaseList> list;
  int index = 0;
  TListTreeNode* node = nullptr;
  // List and index come from the view and are asked for only after the dialog has closed, so they
  // match the view as it is at the moment of inserting.
  if (fPlaylistTreeView->GetCurrentInsertionPoint(list, index, node) && list) list->Insert(index, item);
}

// Keeps field, menu check marks and playlist in step; change the options through here and not in
// one place alone.
void TDBMainForm::SetBacktimingOptions(TBacktimingOptions iOptions) {
  fBacktimingOptions = iOptions;
  fAcWaitHard->setChecked(iOptions.Contains(btoWaitHard));
  fAcWaitSoft->setChecked(iOptions.Contains(btoWaitSoft));
  fPlaylistInfo.Content->SetBacktimingOptions(iOptions);
}

// Import and export ----------------------------------------------------------------------------------

void TDBMainForm::PlaylistImportSingle() {
  // The import goes straight into the shown Content, so unsaved changes are settled first. Nothing
  // is stored yet: slot and loaded version stay, and the next PlaylistSave writes the imported
  // items to the shown hour. The base time is set afterwards so that the times follow this slot
  // and not the file.
  if (!QuerySaveModified()) return;
  if (LoadPlaylistDialog(Instance(), fPlaylistInfo.Content, Translate("Import Playlist"), fDatabase,
                         Ref<IProgressIndicator>(this), false))
    fPlaylistInfo.Content->SetBaseTime(fPlaylistSlot);
}

void TDBMainForm::PlaylistImportMulti() {
  // Must come first, because the reload at the end is forced and no longer asks.
  if (!QuerySaveModified()) return;
  TImportedPlaylistInfoArray imported;
  if (!OpenPlaylistFilesDialog(Instance(), Translate("Import Playlists"), true, fDatabase,
                               Ref<IProgressIndicator>(this), imported))
    return;
  std::vector<Ref<IPlaylist>> playlists;
  for (const TImportedPlaylistInfo& info : imported) playlists.push_back(info.Playlist);
  TDBBatchPlaylistImportForm dialog(this, Instance(), fDatabase, playlists, fPlaylistSlot, fSubPlaylist);
  dialog.exec();
  // The dialog may have written to the shown slot, so it is read again.
  LoadSlot(fSubPlaylist, true, fPlaylistSlot);
}

// Works in stages: choose files and importer, read every file into memory, show a preview, and
// only then save. Cancelling before the preview is accepted, or an exception while reading, means
// SaveSlotPlaylists is never reached.
void TDBMainForm::ImportPlaylistContents() {
  QStringList filenames;
  Ref<IPlaylistImporter> importer;
  TPlaylistImportStyle style = isHour;
  TPlaylistSplitMode splitMode{};
  QString splitParameter;
  {
    // The choices are copied out and the dialog is destroyed at the end of this block, before the
    // long reading begins.
    TDBPlaylistImportSelectFilesForm dialog(this, Instance(), fDatabase);
    if (dialog.exec() != QDialog::Accepted) return;
    filenames = dialog.GetFilenames();
    importer = InterfaceCast<IPlaylistImporter>(dialog.GetImporter());
    style = dialog.GetImportStyle();
    splitMode = dialog.GetHourSplitMode();
    splitParameter = dialog.GetHourSplitParameter();
  }
  // Refused before a file is read, so the loop below has to tell only whole hours from whole days.
  if (style == isBlock) {
    ShowMessage(Translate("Block-level import is not supported."));
    return;
  }
  TDBSlotPlaylists playlists;
  {
    // The block lets go of the progress window before the preview opens.
    const Ref<TProgressFormWrapper> progress = MakeRef<TProgressFormWrapper>(
        Instance(), true, std::int64_t(filenames.size()), Translate("Importing playlists..."));
    progress->StartProgress();
    for (const QString& filename : filenames) {
      progress->SetCurrentItem(filename);
      TDateTime slot = 0;
      int block = 0;
      // One name that yields no slot stops the whole import, including files already read.
      if (!importer->FilenameToSlot(filename, style, slot, block))
        throw Exception(FormatText(Translate("Cannot determine date/time from filename: %s"), {filename}));
      if (style == isHour) {
        // An hour file gives one playlist, with its time cut to the whole hour.
        playlists.emplace_back(SlotWholeHour(slot),
                               importer->LoadPlaylist(filename, fDatabase, TFileImportTasks::AllValues(),
                                                      progress->CreateSubIndicator()));
      } else {
        // A day file gives 24 playlists, counted in hours from the slot in its name, so three
        // files give 72 entries. The split mode and parameter tell the importer how to find each
        // hour.
        for (int hour = 0; hour < 24; ++hour)
          playlists.emplace_back(SlotAddHours(slot, hour),
                                 importer->LoadPlaylistHour(filename, hour, splitMode, splitParameter, fDatabase,
                                                            TFileImportTasks::AllValues(), progress->CreateSubIndicator()));
      }
      progress->StepIt();
      // Drops everything read so far; a partial import is not offered for preview.
      if (progress->WasCanceled()) return;
    }
  }
  TDBSchedulerPreviewForm preview(this, Instance(), fDatabase, playlists);
  if (preview.exec() != QDialog::Accepted) return;
  // Without overwrite, so each hour that already exists is asked about.
  SaveSlotPlaylists(fSubPlaylist, playlists, false);
  LoadSlot(fSubPlaylist, true, fPlaylistSlot);
}

void TDBMainForm::PlaylistExportSingle() {
  QString filename;
  Ref<IPlaylistExporter> exporter;
  // The suggested name is the slot, for example 2024-03-05-14 for 14:00 on 5 March 2024. The
  // export takes the content as shown, unsaved edits included.
  if (ChoosePlaylistExportFile(Instance(), Translate("Save playlist"), {}, filename, exporter,
                               FormatDateTimePlain(QStringLiteral("yyyy-mm-dd-hh"), fPlaylistSlot)))
    exporter->SavePlaylist(fPlaylistInfo.Content, filename, Ref<IProgressIndicator>(this));
}

void TDBMainForm::PlaylistExportMulti() {
  // The form gets the database and the slot but not the edited Content, unlike the single export.
  TDBBatchPlaylistExportForm dialog(this, Instance(), fDatabase, fPlaylistSlot, fSubPlaylist);
  dialog.exec();
}

void TDBMainForm::OpenMixEditor(const Ref<IPlaylist>& iItems, bool iZoom) {
  // Created on first use and kept, so later calls reuse the same window; as a child of this form
  // it is deleted with it.
  if (!fMixEditor) {
    fMixEditor = new TMixEditorForm(this, Instance());
    fMixEditor->SetSetCustomizedFlag(true);
  }
  fMixEditor->show();
  // An empty selection brings the editor up with the playlist it already had.
  if (iItems && iItems->GetCount() > 0) fMixEditor->SetPlaylist(iItems);
  // Comes after SetPlaylist, so that the zoom applies to the new items.
  if (iZoom) fMixEditor->ZoomToFirstMixPoint();
}
