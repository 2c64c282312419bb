// How the user works the view: the item menu and the rules by which it shows its entries each time
// it opens, the keys the view handles itself, clicks on a row's icon and link column, double clicks.
#include "modules/Playout/GUI/PlaybackTreeView/PlaybackTreeMenu.h"
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "GUI/Clipboard.h"
#include "GUI/Editors/TMassEditItemForm.h"
#include "GUI/EnumOptionMenu.h"
#include "GUI/MessageDialogs.h"
#include "GUI/PlaylistRoutines.h"
#include "GUI/TProgressForm.h"

#include "Actions/IAdvertisingUpdater.h"
#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Formats/SwitchedSet.h"
#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IMixdownModule.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The entry's shortcut acts while the view has the focus, also with the menu closed.
void SetShortcut(QAction* ioEntry, QWidget& ioView, const QKeySequence& iShortcut) {
  ioEntry->setShortcut(iShortcut);
  // This context limits the key to the view and its child widgets, so the same key pressed
  // elsewhere in the window does not reach this entry.
  ioEntry->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // A shortcut is matched against the widgets its action was added to, and the menu alone does not
  // count while it is closed. This call also puts the entry into the view's actions(), the list
  // that the aboutToHide handler in BuildItemMenu walks.
  ioView.addAction(ioEntry);
}

// The menu is the context object of the connection, so the callback goes away together with the
// menu. The lambda drops the checked flag that triggered carries. An entry with an empty shortcut
// is not added to the view, so its visibility stays as the last popup left it.
QAction* AddEntry(QMenu& ioMenu, QWidget& ioView, const QString& iCaption, const QKeySequence& iShortcut,
                  std::function<void()> iRun) {
  QAction* entry = ioMenu.addAction(iCaption);
  QObject::connect(entry, &QAction::triggered, &ioMenu, [iRun = std::move(iRun)] { iRun(); });
  if (!iShortcut.isEmpty()) SetShortcut(entry, ioView, iShortcut);
  return entry;
}

// Rebuilds the playlist's advertising containers under a progress window, then tells what came of it.
void UpdateAdvertisingWithProgress(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist) {
  // Registered by the advertising module; the entry is hidden without it.
  const Ref<IAdvertisingUpdater> updater =
      Supports<IAdvertisingUpdater>(iInstance->GetFactory()->TryCreateObject(IAdvertisingUpdater::IID, 0));
  if (!updater) return;
  int inspected = 0;
  int changed = 0;
  QStringList messages;
  {
    // The inner block drops this reference to the progress window before any message box opens
    // below.
    const Ref<TProgressFormWrapper> progress =
        MakeRef<TProgressFormWrapper>(iInstance, true, 0, Translate("Update advertising"));
    progress->StartProgress();
    updater->UpdateAdvertising(iPlaylist, {}, inspected, changed, messages);
    progress->StopProgress();
  }
  // Messages share one box, one per line. The summary follows in a box of its own, also when both
  // counters are still 0.
  if (!messages.isEmpty()) ShowMessage(messages.join(QLatin1Char('\n')));
  ShowMessage(
      FormatText(Translate("Advertising containers inspected: %d, changed: %d"), {inspected, changed}));
}

}  // namespace

// Dereferences fMenu without a check, so BuildItemMenu must have run before. The view stays the
// owner of the menu.
QMenu& TPlaybackTreeView::ItemMenu() const {
  return *fMenu->Menu;
}

// To be run once per view. A second run would connect clicked again, and CellClicked would then
// flip the link option twice per click, which leaves it unchanged. The entries whose state depends
// on the moment are kept in fMenu for ItemMenuPopup.
void TPlaybackTreeView::BuildItemMenu() {
  fMenu = std::make_unique<TPlaybackTreeMenu>();
  TPlaybackTreeMenu& m = *fMenu;
  m.Menu = new QMenu(this);
  QMenu& menu = *m.Menu;
  const auto entry = [&](const char* iCaption, std::function<void()> iRun, const QKeySequence& iShortcut = {}) {
    return AddEntry(menu, *this, Translate(iCaption), iShortcut, std::move(iRun));
  };
  m.ExtraPFL = entry("PFL", [this] { ExtraPFLOfSelection(); }, QKeySequence(Qt::CTRL | Qt::Key_P));
  menu.addSeparator();
  m.MixEditorThisAndPrevious = entry("Mix Editor (this and previous)", [this] { OpenMixEditor(mepPrevious); });
  m.MixEditorSelection = entry("Mix Editor (selection)", [this] { OpenMixEditor(mepSelection); });
  m.MixEditorThisAndNext = entry("Mix Editor (this and next)", [this] { OpenMixEditor(mepNext); });
  menu.addSeparator();
  m.MixdownSelection = entry("Mixdown selection", ShowingErrors([this] { MixdownPlaylist(GetSelection()); }));
  m.Container = entry("Create Container", ShowingErrors([this] { CreateContainerFromSelection(false); }));
  m.MultiTrackContainer =
      entry("Create Multi-Track Container", ShowingErrors([this] { CreateContainerFromSelection(true); }));
  m.HookContainer =
      entry("Create Hook Container", ShowingErrors([this] { CreateHookContainerFromSelection(); }));
  m.CreateHooks = entry("Create Individual Hooks", ShowingErrors([this] { CreateHooksFromSelection(); }));
  m.HookToCart = entry("Add Hook to Cartwall", ShowingErrors([this] { AddHooksToCartwall(); }));
  m.Unpack = entry("Unpack Embedded Playlist", ShowingErrors([this] { UnpackSelectedEmbeddedPlaylist(); }));
  menu.addSeparator();

  m.ThisPlaylist = menu.addMenu(Translate("This Playlist..."));
  // There is one entry per value of the enumeration, so a new command appears here without a
  // change to the menu. The value is captured by copy because the callback runs long after the
  // loop. No pointer to these entries is kept, and ItemMenuPopup leaves them as they are.
  for (int command = 0; command < TEnum<TPlaylistContentCommand>::Count(); ++command) {
    const auto value = TPlaylistContentCommand(command);
    QAction* item = m.ThisPlaylist->addAction(TEnum<TPlaylistContentCommand>::ToCaption(value));
    connect(item, &QAction::triggered, this, [this, value] { DoPlaylistContentCommand(value); });
  }
  m.ThisPlaylist->addSeparator();
  // From here on the submenu's entries work on the whole playlist behind the view, whatever is
  // selected.
  m.PlaylistPFL = m.ThisPlaylist->addAction(Translate("PFL"));
  connect(m.PlaylistPFL, &QAction::triggered, this, [this] { ExtraPFLOfPlaylist(); });
  m.PlaylistMixdown = m.ThisPlaylist->addAction(Translate("Mixdown..."));
  connect(m.PlaylistMixdown, &QAction::triggered, this,
          ShowingErrors([this] { MixdownPlaylist(fPlaybackControl); }));
  m.PlaylistErrorCheck = m.ThisPlaylist->addAction(Translate("Check for errors"));
  connect(m.PlaylistErrorCheck, &QAction::triggered, this,
          [this] { CheckPlaylistWithProgress(fInstance, fPlaybackControl); });
  m.PlaylistUpdateAdvertising = m.ThisPlaylist->addAction(Translate("Update advertising"));
  connect(m.PlaylistUpdateAdvertising, &QAction::triggered, this,
          ShowingErrors([this] { UpdateAdvertisingWithProgress(fInstance, fPlaybackControl); }));
  menu.addSeparator();

  // plcoAllowAutomation is left out of the submenu. It acts as a permission: ItemMenuPopup reads
  // it to decide whether the Automation entry is shown.
  m.PlaybackControlOptions = InsertOptionMenu<TPlaybackControlOption>(
      menu, nullptr, Translate("Options"), TPlaybackControlOptions::AllValues() - TPlaybackControlOptions{plcoAllowAutomation},
      [this](TPlaybackControlOption iValue, bool iOn) { SetPlaybackControlOption(iValue, iOn); });
  m.PlaylistGUIOptions = InsertOptionMenu<TPlaylistGUIOption>(
      menu, nullptr, Translate("GUI Options"), TPlaylistGUIOptions::AllValues(),
      [this](TPlaylistGUIOption iValue, bool iOn) { SetGUIOption(iValue, iOn); });
  SetShortcut(OptionMenuItem(*m.PlaylistGUIOptions, plgoExtended), *this, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
  SetShortcut(OptionMenuItem(*m.PlaylistGUIOptions, plgoBacktiming), *this, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B));
  SetShortcut(OptionMenuItem(*m.PlaylistGUIOptions, plgoExpandComments), *this,
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
  m.ProgressBarOptions = InsertOptionMenu<TProgressBarOption>(
      menu, nullptr, Translate("Progress Bar"), TProgressBarOptions::AllValues(),
      [this](TProgressBarOption iValue, bool iOn) { SetProgressBarOption(iValue, iOn); });
  SetShortcut(OptionMenuItem(*m.ProgressBarOptions, pboEnabled), *this, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
  menu.addSeparator();

  m.Automation = menu.addAction(Translate("Automation"));
  m.Automation->setCheckable(true);
  // The flag is the state after the click. Only a user's action emits triggered, so the setChecked
  // call in ItemMenuPopup does not come back here and switch the automation.
  connect(m.Automation, &QAction::triggered, this, [this](bool iOn) { fPlaybackControl->SetAutomation(iOn); });
  menu.addSeparator();
  m.Copy = entry("Copy", [this] { CopySelection(); }, QKeySequence::Copy);
  m.Cut = entry("Cut", [this] { CutSelection(); }, QKeySequence::Cut);
  m.Paste = entry("Paste", ShowingErrors([this] { Paste(); }), QKeySequence::Paste);
  menu.addSeparator();
  m.DeleteItem = entry("Delete", [this] { DeleteSelectedItems(); }, QKeySequence(Qt::Key_Delete));
  m.Skip = entry("Skip", [this] { SetSelectionState(pisSkipped); });
  m.SkipToHere = entry("Skip to here", [this] { SkipToSelection(); });
  m.Recycle = entry("Recycle", [this] { SetSelectionState(pisNormal); });
  m.RecycleFromHere = entry("Recycle from here", [this] { RecycleFromSelection(); });
  menu.addSeparator();

  m.ItemOptions = InsertOptionMenu<TPlaylistItemOption>(
      menu, nullptr, Translate("Item Options"), TPlaylistItemOptions::AllValues(),
      [this](TPlaylistItemOption iValue, bool iOn) { SetSelectedItemOption(iValue, iOn); });
  m.Timing = menu.addMenu(Translate("Timing"));
  // An action group is exclusive by default, so ticking one timing clears the one ticked before.
  auto* timings = new QActionGroup(m.Timing);
  for (int timing = 0; timing < TEnum<TTiming>::Count(); ++timing) {
    QAction* item = m.Timing->addAction(TEnum<TTiming>::ToCaption(TTiming(timing)));
    item->setCheckable(true);
    // The number is compared with the item's GetTiming() in ItemMenuPopup to find the entry to
    // tick.
    item->setData(timing);
    timings->addAction(item);
    connect(item, &QAction::triggered, this, [this, timing] { SetSelectedItemTiming(TTiming(timing)); });
  }
  menu.addSeparator();
  m.MassEditItem = entry("Mass Edit", [this] { MassEditSelection(); });
  m.EditItem = entry("Properties", [this] {
    // The callback is tested when the entry runs, not when the menu is built, so it may be set
    // later or left empty.
    if (OnEditItem) OnEditItem();
  });
  QFont bold = m.EditItem->font();
  bold.setBold(true);
  m.EditItem->setFont(bold);
  // The default entry calls the same callback as a double click on a row in mouseDoubleClickEvent.
  menu.setDefaultAction(m.EditItem);
  connect(&menu, &QMenu::aboutToShow, this, [this] { ItemMenuPopup(); });
  // The rules hide entries for the selection of the moment; their shortcuts act on any later one.
  connect(&menu, &QMenu::aboutToHide, this, [this] {
    // Qt ignores the shortcut of a hidden or disabled action, so without this reset Ctrl+C would
    // stay dead after a popup without a focused row. The entries' methods must therefore cope with
    // selections the menu would not offer them for: Ctrl+P with nothing selected reaches
    // ExtraPFLOfSelection, which does nothing for a count of 0.
    for (QAction* shortcut : actions()) {
      shortcut->setVisible(true);
      shortcut->setEnabled(true);
    }
  });
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& iIndex) { CellClicked(iIndex); });
}

// Runs before each opening and derives the state of the entries from the selection, the focused
// row, the station's features and the playlist. Hidden entries keep their state from one opening
// to the next, so each rule has to set both outcomes, not just the hiding.
void TPlaybackTreeView::ItemMenuPopup() {
  TPlaybackTreeMenu& m = *fMenu;
  const TTrevalonFeatures features = fInstance->GetFeatures();
  const Ref<IPlaylist> selection = GetSelection();
  const int count = selection->GetCount();
  const Ref<IPlaylist> parent = GetSelectionParent();
  const Ref<IPlaylistItem> focused = FocusedItem();
  // True when the selected rows lie directly in the view's playlist and not inside a container.
  // The objects' identities are compared because the two references are of different interface
  // types. A null parent gives false.
  const bool isControl = parent && ObjectIdentity(parent.Get()) == ObjectIdentity(fPlaybackControl.Get());

  m.Automation->setVisible(fPlaybackControl->GetOptions().Contains(plcoAllowAutomation));
  m.Automation->setChecked(fPlaybackControl->GetAutomation());
  m.DeleteItem->setVisible(bool(focused));
  m.Copy->setEnabled(bool(focused));
  m.Cut->setEnabled(bool(focused));
  // The format name is asked of the selection's playlist, which is there even when nothing is
  // selected. Files on the clipboard can be pasted as well.
  m.Paste->setEnabled(ClipboardHasFormat(RegisterClipboardFormatName(selection->GetClipboardFormatName())) ||
                      ClipboardHasFiles());
  // Both start hidden and one fitting item is enough to show an entry. A selection of one normal
  // and one played item therefore shows Skip and Recycle together.
  m.Skip->setVisible(false);
  m.Recycle->setVisible(false);
  for (int i = 0; i < count; ++i) {
    const TPlaylistItemState state = selection->GetMetadata(i)->GetState();
    if (state == pisNormal || state == pisPlaying) m.Skip->setVisible(true);
    if (state == pisPlayed || state == pisSkipped) m.Recycle->setVisible(true);
  }
  // Offered while the instance has a mixdown module and the station's features allow it.
  const bool mixdown = features.Contains(mfMixdown) && GetModule<IMixdownModule>(fInstance, false);
  m.PlaylistMixdown->setVisible(mixdown && fPlaybackControl->GetCount() > 0);
  m.MixdownSelection->setVisible(mixdown && count > 0);
  // Asks the factory for registered classes without creating an object.
  // UpdateAdvertisingWithProgress later creates the updater by the same interface id.
  m.PlaylistUpdateAdvertising->setVisible(
      !fInstance->GetFactory()->GetClasses(IAdvertisingUpdater::IID).empty());
  // Properties and Mass Edit exclude each other: one selected item shows the first, two or more
  // the second, and none hides both.
  m.EditItem->setVisible(features.Contains(mfProperties) && count == 1);
  m.MassEditItem->setVisible(features.Contains(mfProperties) && count > 1);
  m.MixEditorSelection->setVisible(count > 0);
  m.MixEditorThisAndPrevious->setVisible(GetFocusedAndPrevious()->GetCount() > 0);
  m.MixEditorThisAndNext->setVisible(GetFocusedAndNext()->GetCount() > 0);

  const bool single = count == 1;
  // The count is tested first, so item 0 is not asked for in an empty selection. The pisNormal
  // used otherwise has no effect, as the next line requires a single item too.
  const TPlaylistItemState firstState = single ? selection->GetMetadata(0)->GetState() : pisNormal;
  m.ItemOptions->menuAction()->setVisible(single && (firstState == pisNormal || firstState == pisPlaying));
  m.Timing->menuAction()->setVisible(single);
  // Both need one row as the point to start from, and it has to be a row of the playlist itself.
  m.SkipToHere->setVisible(single && isControl);
  m.RecycleFromHere->setVisible(single && isControl);
  if (single) {
    CheckOptionMenu(*m.ItemOptions, selection->GetItem(0)->GetOptions());
    for (QAction* timing : m.Timing->actions()) timing->setChecked(timing->data().toInt() == int(selection->GetItem(0)->GetTiming()));
  }
  // Several items are played as a container of copies and are not tested one by one here. With
  // fewer than two selected, the focused item has to be playable.
  m.ExtraPFL->setVisible(features.Contains(mfExtraPFL) && (count > 1 || (focused && focused->IsPlayable())));
  // The caption is set at each opening because the same entry serves both cases of
  // ExtraPFLOfSelection.
  m.ExtraPFL->setText(count < 2 ? Translate("PFL") : Translate("Selection PFL"));
  m.PlaylistPFL->setVisible(features.Contains(mfExtraPFL) && fPlaybackControl->GetCount() > 0);
  for (QAction* create : {m.Container, m.MultiTrackContainer, m.CreateHooks, m.HookContainer}) create->setVisible(count > 0);
  const Ref<IPlayoutInstance> playout = Supports<IPlayoutInstance>(fInstance);
  // Supports gives null for an instance that is not a playout instance, so playout is tested
  // before its cartwall is asked for.
  m.HookToCart->setVisible(count > 0 && playout && playout->GetCartwallControl());
  // The order matters: single ensures that item 0 exists. IndexOf then leaves out an embedded
  // playlist that sits inside a container instead of directly in this playlist.
  m.Unpack->setVisible(single && Supports<IEmbeddedPlaylistPlaylistItem>(selection->GetItem(0)) &&
                       fPlaybackControl->IndexOf(selection->GetItem(0)) >= 0);
  const bool runtimeOptions = features.Contains(mfRuntimePlaylistOptions);
  // A submenu is hidden through its menuAction, the entry that stands for it in the parent menu.
  for (QMenu* options : {m.PlaybackControlOptions, m.PlaylistGUIOptions, m.ProgressBarOptions})
    options->menuAction()->setVisible(runtimeOptions);
  CheckOptionMenu(*m.PlaybackControlOptions, fPlaybackControl->GetOptions());
  CheckOptionEntries();
}

void TPlaybackTreeView::MassEditSelection() {
  TMassEditItemForm form(this, true, GetSelection(), fInstance);
  // exec blocks until the form is closed, so the form can live on the stack.
  form.exec();
}

// Called by ItemMenuPopup and by ApplyOptions. The latter may come before BuildItemMenu, hence the
// test for a null fMenu.
void TPlaybackTreeView::CheckOptionEntries() {
  // The option entries with shortcuts flip their check marks when their keys are pressed with the
  // menu closed: the marks follow the options at every change.
  if (!fMenu) return;
  CheckOptionMenu(*fMenu->PlaylistGUIOptions, fOptions);
  CheckOptionMenu(*fMenu->ProgressBarOptions, fProgressBarOptions);
}

void TPlaybackTreeView::contextMenuEvent(QContextMenuEvent* iEvent) {
  // popup returns at once, unlike exec. It emits aboutToShow first, so ItemMenuPopup has set the
  // entries before they are seen.
  fMenu->Menu->popup(iEvent->globalPos());
}

// Keyboard and mouse ------------------------------------------------------------------------------

void TPlaybackTreeView::keyPressEvent(QKeyEvent* iEvent) {
  // The plain space bar ends here even with the option off, so the tree does not use it to change
  // the selection. With a modifier it goes on to the tests below.
  if (iEvent->key() == Qt::Key_Space && iEvent->modifiers() == Qt::NoModifier) {
    if (fOptions.Contains(plgoSpacebarAutomationNext)) fPlaybackControl->AutomationNext();
    return;
  }
  if (iEvent->key() == Qt::Key_Escape) {
    // Stop takes precedence when both options are set. With neither set the key is still used up.
    if (fOptions.Contains(plgoEscapeAutomationStop))
      fPlaybackControl->AutomationStop();
    else if (fOptions.Contains(plgoEscapeAutomationBreak))
      fPlaybackControl->AutomationBreak();
    return;
  }
  // Typed characters are the view's alone: the tree's search by typed letters is not run.
  const QString text = iEvent->text();
  // Arrow keys have no text and Enter yields a carriage return, which is not printable, so both
  // still reach the tree. A plain "a" is dropped, while Ctrl and Alt combinations pass.
  if (!text.isEmpty() && text.at(0).isPrint() && !iEvent->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier))
    return;
  QTreeView::keyPressEvent(iEvent);
}

void TPlaybackTreeView::mousePressEvent(QMouseEvent* iEvent) {
  // Stored ahead of the early return and of the base class: the clicked signal carries an index
  // but no position, and CellClicked needs the point within the row.
  fLastMouseX = iEvent->position().toPoint().x();
  fLastMouseY = iEvent->position().toPoint().y();
  // A button of the row is pressed, not the row: the selection stays as it is.
  if (iEvent->button() == Qt::LeftButton && CommentButtonPressed(iEvent->position().toPoint())) return;
  QTreeView::mousePressEvent(iEvent);
}

// Returns true when the press hit a comment button and was used up by it, and the callers then
// skip the tree's own handling. The node's Check holds whether the comment is open.
bool TPlaybackTreeView::CommentButtonPressed(const QPoint& iPoint) {
  if (!fOptions.Contains(plgoCommentButtons)) return false;
  TListTreeNode* node = fModel->NodeOf(indexAt(iPoint));
  // A point below the last row has no item, which ends here as a null node or the root.
  if (!node || node == &fModel->Root() || !IsItemNode(*node)) return false;
  TPlaylistNodeData& data = PlaylistNodeData(*node);
  if (!data.HasCommentButton || !data.CommentButtonRect.contains(iPoint)) return false;
  node->Check = node->Check == Qt::Checked ? Qt::Unchecked : Qt::Checked;
  // The row grows by the comment or shrinks back.
  data.HeightValid = false;
  RowChanged(*node, true);
  return true;
}

void TPlaybackTreeView::mouseDoubleClickEvent(QMouseEvent* iEvent) {
  // The second press of a double click on a comment button is a press of the button again.
  if (iEvent->button() == Qt::LeftButton && CommentButtonPressed(iEvent->position().toPoint())) return;
  QTreeView::mouseDoubleClickEvent(iEvent);
  const QModelIndex focused = currentIndex();
  // The row is taken from the current index, not from the mouse position, so it must also be
  // selected before its properties open.
  if (focused.isValid() && selectionModel()->isSelected(focused) && fInstance->GetFeatures().Contains(mfProperties) &&
      OnEditItem)
    OnEditItem();
}

// The icon is tested first and returns, so one click cannot both switch the pre-listening and flip
// the link.
void TPlaybackTreeView::CellClicked(const QModelIndex& iIndex) {
  TListTreeNode* node = fModel->NodeOf(iIndex);
  if (!node || !IsItemNode(*node)) return;
  TPlaylistNodeData& data = PlaylistNodeData(*node);
  if (fInstance->GetFeatures().Contains(mfExtraPFL) && fOptions.Contains(plgoIcons) &&
      fOptions.Contains(plgoIconClickPFL) && data.IconRect.contains(fLastMouseX, fLastMouseY))
    return SwitchExtraPFL(data.Item, epToggle);
  // Columns can be moved and scrolled, so the position is asked for at each click. The right edge
  // is exclusive: with a left edge of 300 and a width of 32, x from 300 to 331 hits.
  const int linkLeft = columnViewportPosition(pcLink);
  if (node->Parent == &fModel->Root() && fLastMouseX >= linkLeft && fLastMouseX < linkLeft + columnWidth(pcLink)) {
    const TPlaylistItemOptions options = data.Item->GetOptions();
    // Flips pioLinked alone and writes the whole set back, so the item's other options are kept.
    data.Item->SetOptions(WithValue(options, pioLinked, !options.Contains(pioLinked)));
  }
}

// Serves both the selection and the whole playlist. Without a mixdown module nothing happens.
void TPlaybackTreeView::MixdownPlaylist(const Ref<IPlaylist>& iItems) {
  if (const Ref<IMixdownModule> module = GetModule<IMixdownModule>(fInstance, false))
    module->MixdownPlaylistInteractive(iItems);
}
