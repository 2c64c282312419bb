/*
 * Lets the user edit a playlist item on several tabbed pages, working on clones of the item and
 * its metadata. LoadItem makes the clones and hands them to the pages that support the item;
 * ApplyChanges collects the page contents into the clones, checks them and assigns them back to
 * the originals, so leaving without applying changes nothing. Open dialogs are listed in a shared
 * list, through which the free functions at the end find, close or toggle them. Remote commands
 * and change messages arrive in DoProcessMessage.
 */
#include "GUI/Editors/TEditPlaylistItemForm.h"

#include "GUI/Editors/IEditPlaylistItemPageAdapter.h"
#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"
#include "GUI/FormAttributes.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TPngImageList.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "modules/Playout/ISourceControl.h"

#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDatabase.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Tools/FileTools.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Section and key under which the destructor stores the class ID of the last page and CreatePages
// reads it back.
const QString kEditPlaylistItemPreferences = QStringLiteral("EditPlaylistItemDialog");
const QString kActivePageKey = QStringLiteral("ActivePage");

// Icon indexes of the dialog's class.
enum : int { kIconPlay, kIconPause, kIconEndMon, kIconPrevious, kIconNext };

// Holds plain pointers without owning them. A dialog enters at the end of its construction and
// leaves in its destructor.
std::vector<TEditPlaylistItemForm*>& DialogList() {
  static std::vector<TEditPlaylistItemForm*> dialogs;
  return dialogs;
}

}  // namespace

// The name put into the question about unapplied changes: the filename for a file, the title for
// the rest. iItem must not be null.
QString EditedItemName(const Ref<IPlaylistItem>& iItem) {
  if (iItem->IsFile()) return iItem->AsFile()->GetFilename();
  return iItem->GetTitle();
}

// The images are numbered in the order given here, which has to match the icon constants above:
// play is 0 and next is 4.
const TFormClass& TEditPlaylistItemForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TEditPlaylistItemForm, TBaseInstanceForm>(
      QStringLiteral("TEditPlaylistItemForm"),
      {PreferencesSectionAttribute(QStringLiteral("EditPlaylistItem")),
       PNGImageAttribute(QStringLiteral("editplaylistitem_play")),
       PNGImageAttribute(QStringLiteral("editplaylistitem_pause")),
       PNGImageAttribute(QStringLiteral("editplaylistitem_endmon")),
       PNGImageAttribute(QStringLiteral("editplaylistitem_previous")),
       PNGImageAttribute(QStringLiteral("editplaylistitem_next"))});
  return info;
}

// Returns the live list and not a copy. Creating or deleting a dialog changes it, so a loop over
// it must not go on after either.
const std::vector<TEditPlaylistItemForm*>& OpenEditPlaylistItemDialogs() {
  return DialogList();
}

// iInitialItem must not be null, while iInitialMetadata may be. The order matters: pages need the
// tab widget from BuildControls, LoadItem needs the pages, and the preview needs the clone that
// LoadItem makes.
TEditPlaylistItemForm::TEditPlaylistItemForm(QWidget* iOwner, bool iAllowPrevNext, bool iReadOnly, bool iEndMon,
                                             TEditPlaylistItemOpenMode iOpenMode,
                                             const Ref<ISerializable>& iInitialMetadata,
                                             const Ref<IPlaylistItem>& iInitialItem,
                                             const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance),
      pcMain(new QTabWidget(this)),
      pnlButtons(new QWidget(this)),
      pnlPlayback(new QWidget(pnlButtons)),
      btnPlayback(new QPushButton(pnlPlayback)),
      tbPlaybackPosition(new QSlider(Qt::Horizontal, pnlPlayback)),
      btnEndMon(new QPushButton(pnlPlayback)),
      btnOk(new QPushButton(Translate("OK"), pnlButtons)),
      btnCancel(new QPushButton(Translate("Cancel"), pnlButtons)),
      btnExport(new QPushButton(Translate("Export..."), pnlButtons)),
      pnlPreviousNext(new QWidget(pnlButtons)),
      btnPrevious(new QPushButton(pnlPreviousNext)),
      btnNext(new QPushButton(pnlPreviousNext)),
      mnuExport(new QMenu(this)),
      miExportTag(mnuExport->addAction(Translate("Export to File Tag"))),
      miExportTMD(mnuExport->addAction(Translate("Export to TMD File"))),
      miExportDatabase(mnuExport->addAction(Translate("Export to Database"))),
      miRereadFileTag((mnuExport->addSeparator(), mnuExport->addAction(Translate("Re-read File Tag")))),
      miRereadTMD(mnuExport->addAction(Translate("Re-read TMD File"))),
      miRereadDatabase(mnuExport->addAction(Translate("Re-read from Database"))),
      timExportButton(new QTimer(this)),
      timPlayback(new QTimer(this)),
      fAllowPrevNext(iAllowPrevNext),
      fReadOnly(iReadOnly),
      fEndMon(iEndMon),
      fOpenMode(iOpenMode) {
  BuildControls();
  CreatePages();

  // The save entries follow the features the station enabled; without any of them no "Export...".
  const TTrevalonFeatures features = Instance()->GetFeatures();
  // Features decide which entries are visible at all; UpdateExportMenu decides for each item which
  // of them are enabled.
  miExportTag->setVisible(features.Contains(mfSaveToTag));
  miExportTMD->setVisible(features.Contains(mfSaveToTMD));
  miExportDatabase->setVisible(features.Contains(mfSaveToDatabase));
  // The re-read entries share this menu, so they are out of reach too when the button is hidden.
  btnExport->setVisible(features.Contains(mfSaveToTag) || features.Contains(mfSaveToTMD) ||
                        features.Contains(mfSaveToDatabase));
  pnlPreviousNext->setVisible(fAllowPrevNext);
  btnOk->setEnabled(!fReadOnly);
  btnPrevious->setEnabled(!fReadOnly);
  btnNext->setEnabled(!fReadOnly);

  LoadItem(iInitialItem, iInitialMetadata);
  if (fOpenMode == omPlayback) StartPlaybackPreview();
  UpdatePlaybackControls();
  // Entered after loading, so an exception from LoadItem leaves no pointer to a half-built dialog
  // in the list.
  DialogList().push_back(this);
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->AddObserver(MessageQueue().GetHandle());
  // Remembered for RestorePosition, which selects this page again.
  fActivePage = pcMain->currentIndex();
}

// The order counts: the timer stops first, OnRelease still sees a complete dialog, and the pages
// let go of the clones before these are released.
TEditPlaylistItemForm::~TEditPlaylistItemForm() {
  timPlayback->stop();
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->RemoveObserver(MessageQueue().GetHandle());
  if (OnRelease) OnRelease(*this);
  // In playback mode the preview may have picked the page by itself, so the stored choice is left
  // alone there.
  if (fOpenMode == omDefault) {
    const int index = pcMain->currentIndex();
    if (index >= 0 && index < static_cast<int>(fPages.size()))
      Instance()->GetConfig()->WriteString(QStringLiteral("preferences"), kEditPlaylistItemPreferences,
                                           kActivePageKey, fPages[std::size_t(index)]->FormClass().GetClassID());
  }
  ReleaseSourceControl();
  for (TBaseEditPlaylistItemPageForm* page : fPages) page->ReleaseItem();
  ReleaseClone();
  // Deleted by hand while the members of the dialog still exist. Left to QWidget, the pages would
  // outlive them, though their callbacks point back to this dialog.
  for (TBaseEditPlaylistItemPageForm* page : fPages) delete page;
  fPages.clear();
  std::erase(DialogList(), this);
}

void TEditPlaylistItemForm::BuildControls() {
  setWindowTitle(Translate("Edit Playlist Item"));
  resize(764, 532);
  setMinimumSize(780, 570);
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcMain, 1);
  layout->addWidget(pnlButtons);

  auto* buttons = new QHBoxLayout(pnlButtons);
  buttons->setContentsMargins(0, 0, 0, 0);
  auto* playback = new QHBoxLayout(pnlPlayback);
  playback->setContentsMargins(0, 0, 0, 0);
  playback->addWidget(btnPlayback);
  playback->addWidget(tbPlaybackPosition, 1);
  playback->addWidget(btnEndMon);
  buttons->addWidget(pnlPlayback, 1);
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnExport);
  auto* previousNext = new QHBoxLayout(pnlPreviousNext);
  previousNext->setContentsMargins(0, 0, 0, 0);
  previousNext->addWidget(btnPrevious);
  previousNext->addWidget(btnNext);
  buttons->addWidget(pnlPreviousNext);

  btnOk->setDefault(true);
  btnOk->setAutoDefault(true);
  btnPlayback->setToolTip(Translate("Start/Pause playback"));
  btnPlayback->setIcon(GetImages().Icon(kIconPlay));
  btnEndMon->setToolTip(Translate("END MON"));
  btnEndMon->setIcon(GetImages().Icon(kIconEndMon));
  tbPlaybackPosition->setRange(0, 1001);
  tbPlaybackPosition->setPageStep(10);
  tbPlaybackPosition->setTickInterval(10);
  tbPlaybackPosition->setTickPosition(QSlider::TicksBelow);
  btnPrevious->setToolTip(Translate("Save and go to previous item"));
  btnPrevious->setIcon(GetImages().Icon(kIconPrevious));
  btnPrevious->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  btnNext->setToolTip(Translate("Save and go to next item"));
  btnNext->setIcon(GetImages().Icon(kIconNext));
  btnNext->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  timExportButton->setInterval(1000);
  timPlayback->setInterval(100);

  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  connect(btnPrevious, &QPushButton::clicked, this, [this] { btnPreviousClick(); });
  connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  connect(btnPlayback, &QPushButton::clicked, this, [this] { btnPlaybackClick(); });
  connect(btnEndMon, &QPushButton::clicked, this, [this] { btnEndMonClick(); });
  connect(btnExport, &QPushButton::clicked, this,
          [this] { mnuExport->popup(btnExport->mapToGlobal(btnExport->rect().bottomLeft())); });
  connect(miExportTag, &QAction::triggered, this, [this] { ExportToFileTag(); });
  connect(miExportTMD, &QAction::triggered, this, [this] { ExportToTMD(); });
  connect(miExportDatabase, &QAction::triggered, this, [this] { ExportToDatabase(); });
  connect(miRereadFileTag, &QAction::triggered, this, [this] { RereadFileTag(); });
  connect(miRereadTMD, &QAction::triggered, this, [this] { RereadTMD(); });
  connect(miRereadDatabase, &QAction::triggered, this, [this] { RereadDatabase(); });
  // Stopping at the first tick makes the timer act once per start: one second later the button has
  // its usual caption again.
  connect(timExportButton, &QTimer::timeout, this, [this] {
    timExportButton->stop();
    btnExport->setText(Translate("Export..."));
  });
  connect(timPlayback, &QTimer::timeout, this, [this] { PlaybackTimer(); });
  // The signal also comes when code moves the slider, not just when the user does.
  connect(tbPlaybackPosition, &QSlider::valueChanged, this, [this](int iValue) { PositionChanged(iValue); });
  timPlayback->start();
}

void TEditPlaylistItemForm::CreatePages() {
  const QString activePage = Instance()->GetConfig()->ReadString(QStringLiteral("preferences"),
                                                                 kEditPlaylistItemPreferences, kActivePageKey, {});
  // Ascending class priority; of equal priorities the class the factory lists later stands first.
  for (const Ref<IFactoryClass>& factoryClass : Instance()->GetFactory()->GetClasses(IEditPlaylistItemPageAdapter::IID)) {
    const Ref<IEditPlaylistItemPageAdapter> adapter = Supports<IEditPlaylistItemPageAdapter>(factoryClass);
    if (!adapter) continue;
    TBaseEditPlaylistItemPageForm* page = adapter->CreatePage(this, Instance());
    const int priority = page->FormClass().GetClassPriority();
    // Finds the first page of equal or higher priority and inserts before it. Classes A, B and C
    // with priorities 10, 20 and 10 give A, then A B, then C A B.
    const auto position = std::find_if(fPages.begin(), fPages.end(), [priority](TBaseEditPlaylistItemPageForm* iPage) {
      return iPage->FormClass().GetClassPriority() >= priority;
    });
    fPages.insert(position, page);
  }
  // Tabs are added after the sorting is complete, so tab i shows fPages[i]. LoadPages,
  // StartPlaybackPreview and the destructor rely on that, and it still holds when tabs are hidden,
  // since they keep their index.
  for (TBaseEditPlaylistItemPageForm* page : fPages) {
    pcMain->addTab(page, page->FormClass().GetClassDescription());
    page->OnWantSourceControl = [this] { GetSourceControl(); };
    page->OnGetPFLSourceControl = [this] { return GetSourceControl(); };
    // The tab widget shows the current page only: a page shown here would lie visible under it.
    if (fOpenMode == omDefault && page->FormClass().GetClassID() == activePage) pcMain->setCurrentWidget(page);
  }
}

// Does nothing for an item that cannot be played. The end is monitored if that was asked for and
// the item can be cued; otherwise playback starts normally.
void TEditPlaylistItemForm::StartPlaybackPreview() {
  if (!fClonedItem || !fClonedItem->IsPlayable()) return;
  try {
    const Ref<ISourceControl> control = GetSourceControl();
    if (fClonedItem->IsCueable() && fEndMon)
      control->EndMon(10.0);
    else
      control->Play();
    // Brings the first visible page meant for playback to the front. This comes after the start,
    // so a failed start leaves the current page as it is.
    for (std::size_t i = 0; i < fPages.size(); ++i)
      if (pcMain->isTabVisible(int(i)) && dynamic_cast<IDefaultPlaybackEditPlaylistItemPage*>(fPages[i])) {
        pcMain->setCurrentIndex(int(i));
        break;
      }
  } catch (const std::exception& error) {
    // This method runs inside the constructor: an exception let through here would keep the dialog
    // from opening, while this way it opens without playback.
    ShowMessage(FormatText(Translate("Error starting playback: %s"), {QString::fromUtf8(error.what())}));
  }
}

void TEditPlaylistItemForm::RestorePosition() {
  TBaseInstanceForm::RestorePosition();
  // Selected again after the base class has done its part, so the page noted in the constructor
  // wins.
  pcMain->setCurrentIndex(fActivePage);
  if (QWidget* page = pcMain->currentWidget()) page->setFocus();
}

// Observation ends while the pointers are still held, as they are needed to name the objects.
// Calling it with nothing loaded does no harm.
void TEditPlaylistItemForm::ReleaseClone() {
  if (fClonedItem) MessageQueue().EndObserve(fClonedItem.Get());
  if (fClonedMetadata) MessageQueue().EndObserve(fClonedMetadata.Get());
  fClonedItem = {};
  fClonedMetadata = {};
}

// Can also be called on an open dialog, as the previous preview and clones are released first. The
// caption, the export menu and the pages all work from the new clone, so it has to exist before
// they are updated.
void TEditPlaylistItemForm::LoadItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>& iMetadata) {
  ReleaseSourceControl();
  ReleaseClone();
  fItem = iItem;
  fMetadata = iMetadata;
  fClonedItem = InterfaceCast<IPlaylistItem>(fItem->Clone());
  MessageQueue().BeginObserve(fClonedItem.Get());
  // Without metadata fClonedMetadata stays empty, as ReleaseClone left it, and later steps test
  // for that.
  if (fMetadata) {
    fClonedMetadata = fMetadata->Clone();
    MessageQueue().BeginObserve(fClonedMetadata.Get());
  }
  LoadPages();

  // Reset first, so that an item whose database is not found does not keep the one of the item
  // before. UpdateExportMenu reads the result right after.
  fDatabase = {};
  if (const Ref<IDatabaseList> databases = Instance()->GetDatabases())
    fDatabase = databases->FindByUniqueID(fClonedItem->GetDatabase());
  UpdateExportMenu();
  pnlPlayback->setVisible(fClonedItem->IsPlayable());
  UpdateCaption();
  UpdatePlaybackControls();
}

void TEditPlaylistItemForm::LoadPages() {
  // The tab widget moves off a tab it hides by itself; the dialog wants the first tab then.
  const int current = pcMain->currentIndex();
  for (std::size_t i = 0; i < fPages.size(); ++i) {
    TBaseEditPlaylistItemPageForm* page = fPages[i];
    // Support is judged by the originals, but the page gets the clones to work on and the
    // originals beside them.
    const bool supported = page->SupportsItem(fItem, fMetadata);
    pcMain->setTabVisible(int(i), supported);
    if (supported)
      page->LoadItem(fClonedItem, fClonedMetadata, fMetadata, fItem);
    else
      page->ReleaseItem();
  }
  // Stays on the same page when the new item supports it too, which helps when stepping from item
  // to item.
  if (current >= 0 && pcMain->isTabVisible(current)) {
    pcMain->setCurrentIndex(current);
    return;
  }
  for (int i = 0; i < pcMain->count(); ++i)
    if (pcMain->isTabVisible(i)) {
      pcMain->setCurrentIndex(i);
      break;
    }
}

// Writing a tag or TMD file takes a local file, whereas re-reading is offered for each file item.
// Likewise the database must be able to update items for an export, but re-reading just needs the
// database to be known.
void TEditPlaylistItemForm::UpdateExportMenu() {
  const bool isFile = fClonedItem->IsFile();
  const bool plainFile = isFile && GetFilenameType(fClonedItem->AsFile()->GetFilename()) == ftLocal;
  miExportTag->setEnabled(plainFile);
  miExportTMD->setEnabled(plainFile);
  miExportDatabase->setEnabled(fDatabase && fDatabase->GetCapabilities().Contains(dcUpdateItem));
  miRereadFileTag->setEnabled(isFile);
  miRereadTMD->setEnabled(isFile);
  miRereadDatabase->setEnabled(bool(fDatabase));
  // Disabled only when none of the six entries can be used for this item.
  btnExport->setEnabled(miExportTag->isEnabled() || miExportTMD->isEnabled() || miExportDatabase->isEnabled() ||
                        miRereadFileTag->isEnabled() || miRereadTMD->isEnabled() || miRereadDatabase->isEnabled());
}

void TEditPlaylistItemForm::UpdateCaption() {
  const QString title = fClonedItem->GetTitle();
  const QString artist = fClonedItem->GetArtist();
  // The title stands first: "Intro" by "Band" gives "Intro - Band", and without an artist just
  // "Intro".
  setWindowTitle(artist.isEmpty() ? title : FormatText(QStringLiteral("%s - %s"), {title, artist}));
}

// Writes into the clones, not into the originals. It asks the same support question as LoadPages,
// so pages that were released there are passed over.
void TEditPlaylistItemForm::SavePages() {
  for (TBaseEditPlaylistItemPageForm* page : fPages)
    if (page->SupportsItem(fItem, fMetadata)) page->SaveItem();
}

// Returns true when the changes are in the item and the caller may go on. After false the dialog
// stays open with the edits still in the pages and the clone.
bool TEditPlaylistItemForm::ApplyChanges() {
  SavePages();
  const Ref<IStrings> warnings = fClonedItem->ConsistencyCheck();
  // Choice 0 is "Ignore". With any other answer the method ends before the originals are touched.
  if (warnings && warnings->GetCount() > 0 &&
      ShowChoiceDialog(Translate("Warnings"), warnings->GetText().trimmed(), {Translate("Ignore"), Translate("Cancel")},
                       1, tiWarning) != 0)
    return false;
  fItem->Assign(fClonedItem);
  if (fMetadata && fClonedMetadata) fMetadata->Assign(fClonedMetadata);
  bool canClose = true;
  // The handler may set canClose to false. The item has its new values by then, so a refusal holds
  // back the message and the closing, not the assignment.
  if (OnSave) OnSave(*this, canClose);
  // Listeners hear of an edit only when it took place: a refused save (a new item that found no
  // place) is no edit.
  if (canClose)
    Instance()->GetMessageDispatcher()->BroadcastMessage(MakeRef<TBaseMessage>(
        QStringLiteral("AFTEREDITPLAYLISTITEM"), QVariantList{QVariant::fromValue(Ref<IBasePlaylistItem>(fItem))}, 0));
  return canClose;
}

// Has a side effect: the pages are saved into the clones first, because the hashes would not show
// edits that are still in the controls. A read-only dialog reports no changes and saves nothing.
bool TEditPlaylistItemForm::HasUnappliedChanges() {
  if (fReadOnly) return false;
  SavePages();
  if (fClonedItem->GetHash() != fItem->GetHash()) return true;
  return fMetadata && fClonedMetadata && fClonedMetadata->GetHash() != fMetadata->GetHash();
}

// True means that the caller may carry on: nothing was changed, the changes were applied, or the
// user chose No and the original stays as it was. Cancel and a refused ApplyChanges give false.
bool TEditPlaylistItemForm::QueryApplyChanges() {
  if (!HasUnappliedChanges()) return true;
  switch (ConfirmYesNoCancel(FormatText(Translate("Apply changes to %s?"), {EditedItemName(fItem)}))) {
    case mrYes:
      return ApplyChanges();
    case mrNo:
      return true;
    default:
      return false;
  }
}

void TEditPlaylistItemForm::CloseDialog(bool iApplied) {
  // done() ends a modal run and closes a non-modal window (freed when its owner asked for that).
  // close() would ask reject(), which is Cancel, which came back here: the window stayed open.
  done(iApplied ? QDialog::Accepted : QDialog::Rejected);
}

void TEditPlaylistItemForm::btnOkClick() {
  // The disabled button is not enough, since the remote command "EXTRAPFL SAVE" calls this method
  // directly.
  if (fReadOnly) return;
  if (ApplyChanges()) CloseDialog(true);
}

// Closes without a question; the edits go away with the clones.
void TEditPlaylistItemForm::btnCancelClick() {
  CloseDialog(false);
}

// Applies the edits first and stays on the item if that is refused. Which item follows is up to
// the callback, and without one the dialog keeps the current item.
void TEditPlaylistItemForm::btnPreviousClick() {
  if (!ApplyChanges()) return;
  if (OnLoadPrevious) OnLoadPrevious(*this);
}

void TEditPlaylistItemForm::btnNextClick() {
  if (!ApplyChanges()) return;
  if (OnLoadNext) OnLoadNext(*this);
}

// Stepping to a neighbour needs both an item that is not new and a dialog that is not read-only,
// so clearing the flag does not enable the buttons in a read-only dialog.
void TEditPlaylistItemForm::SetIsNew(bool iValue) {
  fIsNew = iValue;
  btnPrevious->setEnabled(!fIsNew && !fReadOnly);
  btnNext->setEnabled(!fIsNew && !fReadOnly);
}

// Handles three kinds of messages in turn: remote commands, changes of the cloned item, and
// messages of the preview's source control, which refresh the playback controls.
void TEditPlaylistItemForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseInstanceForm::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == QLatin1String("EXECUTE") && iMessage->GetDataCount() > 0) {
    // Commands must match exactly. The three that export also require their menu entry to be
    // enabled and visible, so a remote command can do no more than the menu offers for this item.
    const QString command = iMessage->GetData(0).toString();
    if (command == QLatin1String("EXTRAPFL CLOSE"))
      btnCancelClick();
    else if (command == QLatin1String("EXTRAPFL SAVE"))
      btnOkClick();
    else if (command == QLatin1String("EXTRAPFL SAVE TAG") && miExportTag->isEnabled() && miExportTag->isVisible())
      ExportToFileTag();
    else if (command == QLatin1String("EXTRAPFL SAVE TMD") && miExportTMD->isEnabled() && miExportTMD->isVisible())
      ExportToTMD();
    else if (command == QLatin1String("EXTRAPFL SAVE DATABASE") && miExportDatabase->isEnabled() &&
             miExportDatabase->isVisible())
      ExportToDatabase();
  } else if (fClonedItem && iMessage->GetSender() == fClonedItem->GetObjectID()) {
    // The sender was compared with the clone, so this refreshes the dialog after edits made here,
    // not after changes to the original item.
    if (type == QLatin1String("PLAYLISTITEM_CHANGE")) {
      UpdateCaption();
      const int details = iMessage->GetDataCount() > 0 ? iMessage->GetData(0).toInt() : 0;
      // Pages without an item were released by LoadPages and have nothing to refresh. A message
      // without data passes 0 as its details.
      for (TBaseEditPlaylistItemPageForm* page : fPages)
        if (page->Item()) page->ItemChange(details);
    }
  } else if (fSourceControl && iMessage->GetSender() == fSourceControl->GetObjectID()) {
    UpdatePlaybackControls();
  }
}

// Returns null when the single-dialog option is set and a dialog is open, whichever item that one
// shows, and also when showing fails. An exception from the constructor reaches the caller.
TEditPlaylistItemForm* ShowPlaylistItemProperties(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                  const Ref<IPlaylistItem>& iItem, bool iEndMon,
                                                  const Ref<ISerializable>& iMetadata) {
  if (iInstance->GetOptions().Contains(goSinglePropertiesDialog) && !OpenEditPlaylistItemDialogs().empty())
    return nullptr;
  auto* dialog = new TEditPlaylistItemForm(iOwner, false, false, iEndMon, omPlayback, iMetadata, iItem, iInstance);
  // The dialog frees itself on closing, so the returned pointer is valid only until then.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  try {
    dialog->show();
  } catch (const std::exception&) {
    delete dialog;
    return nullptr;
  }
  return dialog;
}

// Looks for a dialog holding the same item object; an equal copy does not count. It is deleted
// without asking about unapplied changes.
bool CloseEditPlaylistItemDialog(const Ref<IPlaylistItem>& iItem) {
  for (TEditPlaylistItemForm* dialog : OpenEditPlaylistItemDialogs())
    if (dialog->Item() == iItem) {
      // The destructor removes the dialog from the list being looped over, so the loop must end
      // right here.
      delete dialog;
      return true;
    }
  return false;
}

// With the single-dialog option set and a dialog open for another item, neither branch has an
// effect: nothing is closed and nothing new is shown.
void ToggleEditPlaylistItemDialog(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                                  bool iEndMon, const Ref<ISerializable>& iMetadata) {
  if (!CloseEditPlaylistItemDialog(iItem)) ShowPlaylistItemProperties(iOwner, iInstance, iItem, iEndMon, iMetadata);
}
