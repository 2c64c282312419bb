// The cartwall window's menus: the window menu, favourites, opening and saving pages and presets,
// and the questions asked before a changed page is given up.
#include "modules/Cartwall/GUI/TCartwallForm.h"

#include "modules/Cartwall/GUI/CartwallGUISettings.h"
#include "modules/Cartwall/GUI/TCartwallItemInfo.h"
#include "modules/Cartwall/GUI/TCartwallPageForm.h"
#include "modules/Cartwall/GUI/TCartwallSkin.h"
#include "modules/Cartwall/GUI/TEditCartwallPageForm.h"

#include "Playlist/IAudioCartwallItem.h"
#include "Playlist/ICartwallControl.h"
#include "Playlist/ICartwallItemList.h"
#include "Playlist/ICartwallPageControl.h"
#include "Playlist/ICartwallPageControlList.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"

#include "GUI/ColorDialog.h"
#include "GUI/FileDialogFilters.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TProgressForm.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Tools/FileFilters.h"

#include <QActionGroup>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QTabBar>

namespace {

// Each filter is a chain of caption and mask pairs split by "|", with ";" between the masks of one
// entry. DialogFilterToNameFilters turns the chain into Qt's list of name filters, so a caption
// without its mask would shift all the pairs after it.
const char* const kCartwallPageFilter =
    "All supported files|*.cwp;*.trc|Cartwall Page|*.cwp|Cart Set|*.trc|All Files|*.*";
const char* const kCartwallPresetFilter = "Cartwall Preset (*.cwpx)|*.cwpx|All Files|*.*";

// A file dialog of the window in the configured folder of its kind; empty text when cancelled.
QString ChooseCartwallFile(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const QString& iTitle,
                           const QString& iFilter, TDefaultDirectory iFolder, bool iSave,
                           const QString& iDefaultSuffix, const QString& iPreset = {}) {
  QString folder = GetDefaultDirectory(*iInstance->GetConfig(), iFolder, QString());
  // QDir::filePath returns an absolute path unchanged, so a page that already has a full file name
  // opens the dialog in its own folder, while a bare caption lands in the configured one:
  // "Jingles" with the folder "D:/Pages" gives "D:/Pages/Jingles".
  if (!iPreset.isEmpty()) folder = QDir(folder).filePath(iPreset);
  QFileDialog dialog(iOwner, iTitle, folder);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(iSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving must accept a name that does not exist yet; opening accepts one existing file only.
  dialog.setFileMode(iSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(DialogFilterToNameFilters(iFilter));
  // Qt appends this suffix to a typed name that has none: "Jingles" saved with "cwp" comes back as
  // "Jingles.cwp".
  dialog.setDefaultSuffix(iDefaultSuffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace

// Builds the menus once; whatever depends on the current state is filled in or switched by the
// aboutToShow handlers, so the numbering, options and favourites menus stay empty until they are
// first opened. The handlers that open, load or save pages and presets go through ShowingErrors,
// because an exception must not travel through Qt's event loop.
void TCartwallForm::CreateMenus() {
  poPopup = new QMenu(this);
  poPopup->setObjectName(QStringLiteral("poPopup"));
  connect(poPopup->addAction(Translate("Open audio files...")), &QAction::triggered, this,
          [this] { miOpenAudioFilesClick(); });
  poPopup->addSeparator();
  fRenameAction = poPopup->addAction(Translate("Rename Page"));
  connect(fRenameAction, &QAction::triggered, this, [this] { miRenameClick(); });
  fPageSettingsAction = poPopup->addAction(Translate("Page Settings..."));
  connect(fPageSettingsAction, &QAction::triggered, this, [this] { miPageSettingsClick(); });
  poPopup->addSeparator();
  fNumberingMenu = poPopup->addMenu(Translate("Numbering"));
  fOptionsMenu = poPopup->addMenu(Translate("Options"));
  connect(poPopup, &QMenu::aboutToShow, this, [this] { poPopupPopup(); });
  // With this policy Qt emits customContextMenuRequested instead of handling the request itself.
  // The signal's position is relative to the window, but popup() expects screen coordinates, hence
  // mapToGlobal.
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& iAt) { poPopup->popup(mapToGlobal(iAt)); });

  poFavorites = new QMenu(this);
  poFavorites->setObjectName(QStringLiteral("poFavorites"));
  connect(poFavorites, &QMenu::aboutToShow, this, [this] { poFavoritesPopup(); });

  mnuOpen = new QMenu(this);
  mnuOpen->setObjectName(QStringLiteral("mnuOpen"));
  connect(mnuOpen->addAction(Translate("Open Page...")), &QAction::triggered, this,
          ShowingErrors([this] { miOpenPageClick(); }));
  mnuOpen->addSeparator();
  connect(mnuOpen->addAction(Translate("Load Preset...")), &QAction::triggered, this,
          ShowingErrors([this] { miLoadPresetClick(); }));
  connect(mnuOpen->addAction(Translate("Load Default Preset")), &QAction::triggered, this,
          ShowingErrors([this] { miLoadDefaultPresetClick(); }));

  mnuSave = new QMenu(this);
  mnuSave->setObjectName(QStringLiteral("mnuSave"));
  fSavePageAction = mnuSave->addAction(Translate("Save Page..."));
  connect(fSavePageAction, &QAction::triggered, this, ShowingErrors([this] { miSavePageClick(); }));
  mnuSave->addSeparator();
  connect(mnuSave->addAction(Translate("Save Preset...")), &QAction::triggered, this,
          ShowingErrors([this] { miSavePresetClick(); }));
  connect(mnuSave->addAction(Translate("Save Default Preset")), &QAction::triggered, this,
          ShowingErrors([this] { miSaveDefaultPresetClick(); }));
  // The lambda reads stPages when the menu opens, not while it is built. A tab index of -1 means
  // there is no page to save.
  connect(mnuSave, &QMenu::aboutToShow, this,
          [this] { fSavePageAction->setEnabled(stPages->currentIndex() >= 0); });
}

void TCartwallForm::poPopupPopup() {
  // Taken now because the mouse will have moved onto an entry by the time one is chosen.
  // InsertAudioFiles later uses this position to find the target cell.
  fLastMouseScreenPos = QCursor::pos();
  fRenameAction->setVisible(fPageForm != nullptr);
  fPageSettingsAction->setVisible(fPageForm != nullptr);
  // The entries are rebuilt at each opening, so the check marks follow the engine even when its
  // settings were changed elsewhere. clear() also deletes the old actions the menu owns, and their
  // connections with them.
  fNumberingMenu->clear();
  auto* numbering = new QActionGroup(fNumberingMenu);
  const TCartwallNumbering current = fCartwallControl->GetNumbering();
  for (const TCartwallNumbering value : TEnumTraits<TCartwallNumbering>::kValues) {
    QAction* entry = fNumberingMenu->addAction(TEnum<TCartwallNumbering>::ToCaption(value));
    entry->setCheckable(true);
    entry->setChecked(value == current);
    // An action group is exclusive by default, so exactly one numbering shows as checked.
    numbering->addAction(entry);
    connect(entry, &QAction::triggered, this, [this, value] { fCartwallControl->SetNumbering(value); });
  }
  fOptionsMenu->clear();
  const TCartwallOptions options = fCartwallControl->GetOptions();
  for (const TCartwallOption value : TEnumTraits<TCartwallOption>::kValues) {
    // The ON and PFL buttons are the configuration's: the toolbar was built with them.
    if (value == coOnAirButton || value == coPFLButton) continue;
    QAction* entry = fOptionsMenu->addAction(TEnum<TCartwallOption>::ToCaption(value));
    entry->setCheckable(true);
    entry->setChecked(options.Contains(value));
    connect(entry, &QAction::triggered, this, [this, value](bool iChecked) {
      // The options are read again at the click instead of reusing the set from when the menu
      // opened; only this one option changes and any other change made meanwhile survives.
      // iChecked is already the new state, as Qt toggles the action before it emits triggered.
      TCartwallOptions changed = fCartwallControl->GetOptions();
      if (iChecked)
        changed.Include(value);
      else
        changed.Exclude(value);
      fCartwallControl->SetOptions(changed);
    });
  }
}

// Fills the favourites list and its menu from the configured values. Both are cleared together and
// grow only through AddFavorite, which keeps a menu position equal to its list index. An entry may
// name a file or a folder; a path that does not exist is not a folder and so is listed like a
// file.
void TCartwallForm::LoadFavorites() {
  fFavorites.clear();
  poFavorites->clear();
  const Ref<IConfigValues> lines =
      Instance()->GetConfig()->ReadSectionValues(kCartwallGUICategory, kCartwallFavoritesSection);
  for (int i = 0; i < lines->GetCount(); ++i) {
    const QString entry = lines->GetValueFromIndex(i);
    if (entry.isEmpty()) continue;
    const QFileInfo info(entry);
    if (!info.isDir()) {
      AddFavorite(entry);
      continue;
    }
    const QDir folder(entry);
    // A folder is read without its subfolders, pages before cart sets and each kind sorted by name
    // regardless of case: "b.cwp", "a.trc" and "A.cwp" appear as A, b, a.
    for (const char* mask : {"*.cwp", "*.trc"})
      for (const QString& name : folder.entryList({QLatin1String(mask)}, QDir::Files | QDir::Readable,
                                                  QDir::Name | QDir::IgnoreCase))
        AddFavorite(folder.filePath(name));
  }
  // Set last, so that a first load ended by an exception is tried again at the next opening.
  fFavoritesLoaded = true;
}

// The menu shows the name without folder and last extension, "Morning.v2.cwp" as "Morning.v2",
// while the action keeps its own copy of the full path for OpenPage.
void TCartwallForm::AddFavorite(const QString& iFilename) {
  fFavorites.append(iFilename);
  connect(poFavorites->addAction(QFileInfo(iFilename).completeBaseName()), &QAction::triggered, this,
          ShowingErrors([this, iFilename] { OpenPage(iFilename); }));
}

void TCartwallForm::poFavoritesPopup() {
  // The first opening loads the list; later ones reuse it unless coAutoReloadFavorites is set,
  // which reads the configuration and folders anew each time.
  if (fFavoritesLoaded && !fCartwallControl->GetOptions().Contains(coAutoReloadFavorites)) return;
  LoadFavorites();
}

// coSaveConfirmation governs both questions: without it the page is given up unasked, even if
// coPageCloseConfirmation is set. A modified page gets only the save question; the close question
// is left for an unmodified page that has items and is being closed. iIndex must be a valid page
// index, as it is not checked here.
bool TCartwallForm::PageConfirmation(int iIndex, bool iClosing) {
  const TCartwallOptions options = fCartwallControl->GetOptions();
  if (!options.Contains(coSaveConfirmation)) return true;
  const Ref<ICartwallPageControl> page = fCartwallControl->GetPages()->GetItem(iIndex);
  if (page->GetModified()) {
    const QString filename = page->GetFilename();
    const QString question = filename.isEmpty() ? Translate("Cartwall page has been modified. Save it?")
                                                : FormatText(Translate("Save changes to %s?"), {filename});
    switch (ConfirmYesNoCancel(question)) {
      case mrYes:
        // Cancelling the save dialog counts as keeping the page, so a Yes without a chosen file
        // loses nothing.
        return SavePageAs(iIndex);
      case mrNo:
        return true;
      default:
        return false;
    }
  }
  if (page->GetItems()->GetCount() == 0 || !iClosing) return true;
  if (options.Contains(coPageCloseConfirmation)) return ConfirmYesNo(Translate("Close page?"), false);
  return true;
}

// Asks for a file name even when the page has one, proposing that name or else the caption. The
// page is held by reference across the dialog, so the index is not needed again. True is returned
// only after SaveToFile came back; an exception from it passes to the caller, which then does not
// give up the page.
bool TCartwallForm::SavePageAs(int iIndex) {
  const Ref<ICartwallPageControl> page = fCartwallControl->GetPages()->GetItem(iIndex);
  const QString preset = page->GetFilename().isEmpty() ? page->GetCaption() : page->GetFilename();
  const QString filename = ChooseCartwallFile(this, Instance(), Translate("Save Cartwall Page"),
                                              QLatin1String("Cartwall Page|*.cwp|All Files|*.*"),
                                              ddCartwallPages, true, QStringLiteral("cwp"), preset);
  if (filename.isEmpty()) return false;
  page->SaveToFile(filename);
  return true;
}

void TCartwallForm::miOpenAudioFilesClick() {
  const Ref<IStrings> extensions = Instance()->GetFactory()->GetAudioFileExtensions();
  QStringList list;
  for (int i = 0; i < extensions->GetCount(); ++i) list.append(extensions->GetItem(i));
  QFileDialog dialog(this, Translate("Insert Files"),
                     GetDefaultDirectory(*Instance()->GetConfig(), ddInsertFiles, {}));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(DialogFilterToNameFilters(GetAudioFileFilter(list)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  InsertAudioFiles(dialog.selectedFiles());
}

// Imports the files into a temporary playlist first and hands that over as a whole. If the import
// raises, the error is shown and the cartwall stays untouched, even when some files had already
// been read.
void TCartwallForm::InsertAudioFiles(const QStringList& iFiles) {
  const Ref<IPlaylist> items = CreatePlaylist(Instance());
  const Ref<IStrings> files = MakeRef<TStringsAdapter>();
  for (const QString& file : iFiles) files->Add(file);
  try {
    InsertFilesIntoPlaylist(Instance(), items, 0, files, TFileImportTasks::AllValues(),
                            MakeRef<TProgressFormWrapper>(Instance(), true));
  } catch (const std::exception& error) {
    ShowException(error);
    return;
  }
  // An open page takes the items at the position remembered when the window menu opened; without a
  // page, DropItems has to provide one.
  if (fPageForm)
    fPageForm->AudioItemsDroppedAt(fLastMouseScreenPos, items);
  else
    DropItems(items);
}

void TCartwallForm::miRenameClick() {
  const Ref<ICartwallPageControl> page = fCartwallControl->GetActivePage();
  if (!page) return;
  bool confirmed = false;
  const QString caption = QInputDialog::getText(this, Translate("Rename Page"), Translate("Page title"),
                                                QLineEdit::Normal, page->GetCaption(), &confirmed);
  // The flag tells a cancelled dialog from an emptied title: cancelling keeps the caption, while
  // confirming an empty text sets it.
  if (confirmed) page->SetCaption(caption);
}

void TCartwallForm::miPageSettingsClick() {
  const Ref<ICartwallPageControl> page = fCartwallControl->GetActivePage();
  if (!page) return;
  TEditCartwallPageForm dialog(this, Instance(), page);
  dialog.exec();
}

// No save question is needed here, since OpenPage shows an already loaded page or adds a new one
// and gives none up.
void TCartwallForm::miOpenPageClick() {
  const QString filename = ChooseCartwallFile(this, Instance(), Translate("Open Page"),
                                              QLatin1String(kCartwallPageFilter), ddCartwallPages, false, {});
  if (filename.isEmpty()) return;
  OpenPage(filename);
}

// Changed pages are settled before the file is chosen, because loading a preset gives up the
// current ones. Cancelling the file dialog afterwards loads nothing, but pages saved on the way
// stay saved.
void TCartwallForm::miLoadPresetClick() {
  if (!SaveConfirmation()) return;
  const QString filename =
      ChooseCartwallFile(this, Instance(), Translate("Load Preset..."), QLatin1String(kCartwallPresetFilter),
                         ddCartwallPresets, false, QStringLiteral("cwpx"));
  if (filename.isEmpty()) return;
  fCartwallControl->LoadPageListFromFile(filename);
}

void TCartwallForm::miLoadDefaultPresetClick() {
  if (!SaveConfirmation()) return;
  LoadDefaultPreset();
}

void TCartwallForm::miSavePageClick() {
  if (stPages->currentIndex() < 0) return;
  // The tab index serves as page index, so the tabs must stay in the order of the engine's page
  // list.
  SavePageAs(stPages->currentIndex());
}

// Declining the question about changed pages ends the command before a preset name is asked for,
// and no preset is written.
void TCartwallForm::miSavePresetClick() {
  if (!SaveConfirmation()) return;
  const QString filename =
      ChooseCartwallFile(this, Instance(), Translate("Save Preset..."), QLatin1String(kCartwallPresetFilter),
                         ddCartwallPresets, true, QStringLiteral("cwpx"));
  if (filename.isEmpty()) return;
  fCartwallControl->SavePageListToFile(filename);
}

void TCartwallForm::miSaveDefaultPresetClick() {
  if (!SaveConfirmation()) return;
  if (!ConfirmYesNo(Translate("Save current cartwall pages as default preset?"), true)) return;
  fCartwallControl->SavePageListToFile(DefaultPresetFilename());
}

// Works on the selected cell of the active page and does nothing without a page, a selection or an
// item that is a cart.
void TCartwallForm::ChooseCartColor() {
  TCartwallItemInfo* selected = fPageForm ? fPageForm->SelectedItemInfo() : nullptr;
  const Ref<IAudioCartwallItem> cart = selected ? Supports<IAudioCartwallItem>(selected->Item()) : nullptr;
  if (!cart) return;
  const Ref<IPlaylistItem> item = cart->GetPlaylistItem();
  TColor start = item->GetColor();
  // A cart without its own colour starts the dialog with the skin's on-air colour in dynamic mode.
  // Since the comparison below uses this start value, confirming it unchanged leaves the cart at
  // clNone rather than fixing the dynamic colour to it.
  if (start == clNone && fSkin->ColorMode == cmDynamic) start = fSkin->DynamicColors[oamOnAir];
  const TColor chosen = SelectColorInDialog(this, start);
  if (chosen == start) return;
  item->SetColor(chosen);
  UpdateToolbar();
}
