// What the view does to its playlist on the user's or a text command's behalf: the selection and
// the lists and places it stands for, and the operations on them.
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "GUI/MessageDialogs.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/SwitchedSet.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Playlist/HookItem.h"
#include "Playlist/ICartwallControl.h"
#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/IHookContainerPlaylistItems.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IMultiTrackContainerPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QItemSelectionModel>

#include <unordered_set>

// Selection ---------------------------------------------------------------------------------------

std::vector<TListTreeNode*> TPlaybackTreeView::SelectedItemNodes() {
  std::vector<TListTreeNode*> nodes;
  const QModelIndexList rows = selectionModel()->selectedRows();
  if (rows.isEmpty()) return nodes;
  // A set, so the walk over the tree needs one lookup per row. Selected rows that are not item
  // rows are never visited and so drop out.
  std::unordered_set<const TListTreeNode*> selected;
  for (const QModelIndex& index : rows) selected.insert(fModel->NodeOf(index));
  // Selected rows come in the order they were selected; the operations take them as shown.
  ForAllItemNodes([&](TListTreeNode& ioNode) {
    if (selected.count(&ioNode) != 0) nodes.push_back(&ioNode);
  });
  return nodes;
}

// Keeps a selection by rectangle among siblings: Qt selects first, then every row with another
// parent than the current row is deselected. A drag from a top-level row across an open container
// thus leaves only top-level rows selected.
void TPlaybackTreeView::setSelection(const QRect& iRect, QItemSelectionModel::SelectionFlags iCommand) {
  QTreeView::setSelection(iRect, iCommand);
  const QModelIndex parent = currentIndex().parent();
  QItemSelection others;
  // The rows are gathered first and deselected in one call, so the selection does not change while
  // it is read.
  for (const QModelIndex& row : selectionModel()->selectedRows())
    if (row.parent() != parent) others.select(row, row);
  if (!others.isEmpty())
    selectionModel()->select(others, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

// Returns null instead of the root when no row is current, so callers can take a non-null result
// as a real row with a parent.
TListTreeNode* TPlaybackTreeView::FocusedNode() const {
  TListTreeNode* node = fModel->NodeOf(currentIndex());
  return node == &fModel->Root() ? nullptr : node;
}

// Builds a new playlist on each call, in the order shown. It is never null; without a selection it
// is empty, which is why the operations test the count. Being a separate list, it stays whole
// while an operation changes the playlist.
Ref<IPlaylist> TPlaybackTreeView::GetSelection() {
  const Ref<IPlaylist> selection = CreatePlaylist(fInstance);
  for (const TListTreeNode* node : SelectedItemNodes()) {
    const TPlaylistNodeData& data = PlaylistNodeData(*node);
    selection->AddWithMetadata(data.Item, data.Metadata);
  }
  return selection;
}

// The first selected row decides for all; the result is null without a selection.
Ref<IPlaylist> TPlaybackTreeView::GetSelectionParent() {
  const std::vector<TListTreeNode*> nodes = SelectedItemNodes();
  return nodes.empty() ? Ref<IPlaylist>() : GetParentPlaylistOfNode(nodes.front());
}

// iDirection is -1 or 1 and is also the step of the search. The result holds either two items or
// none: none when no item row is focused or no item follows in that direction among its siblings.
Ref<IPlaylist> TPlaybackTreeView::GetFocusedAndNeighbour(int iDirection) {
  const Ref<IPlaylist> pair = CreatePlaylist(fInstance);
  const TListTreeNode* focused = FocusedNode();
  if (!focused || !IsItemNode(*focused)) return pair;
  const auto& siblings = focused->Parent->Children;
  // Underrun and region rows between the two are stepped over.
  for (int row = focused->Row() + iDirection; row >= 0 && row < int(siblings.size()); row += iDirection) {
    const TListTreeNode& neighbour = *siblings[std::size_t(row)];
    if (!IsItemNode(neighbour)) continue;
    // The upper row goes first whatever the direction: with row 4 focused, the previous pair is 3,
    // 4 and the next pair 4, 5.
    const TListTreeNode* first = iDirection < 0 ? &neighbour : focused;
    const TListTreeNode* second = iDirection < 0 ? focused : &neighbour;
    for (const TListTreeNode* node : {first, second})
      pair->AddWithMetadata(PlaylistNodeData(*node).Item, PlaylistNodeData(*node).Metadata);
    break;
  }
  return pair;
}

Ref<IPlaylist> TPlaybackTreeView::GetFocusedAndPrevious() {
  return GetFocusedAndNeighbour(-1);
}

Ref<IPlaylist> TPlaybackTreeView::GetFocusedAndNext() {
  return GetFocusedAndNeighbour(1);
}

// Gives the top-level item that holds the focus and the one after it. Both are null without a
// focus or when the item is no longer in the playlist; the second alone is null at the last item.
void TPlaybackTreeView::GetVTItems(Ref<IPlaylistItem>& oItemA, Ref<IPlaylistItem>& oItemB) {
  oItemA = nullptr;
  oItemB = nullptr;
  // Held to the end, so that the index found still fits the items and the count read after it.
  TReadGuard guard(*fPlaybackControl);
  const TListTreeNode* top = FocusedNode();
  if (!top) return;
  while (top->Parent != &fModel->Root()) top = top->Parent;
  const int index = fPlaybackControl->IndexOf(PlaylistNodeData(*top).Item);
  if (index < 0) return;
  oItemA = fPlaybackControl->GetItem(index);
  if (index + 1 < fPlaybackControl->GetCount()) oItemB = fPlaybackControl->GetItem(index + 1);
}

// New items go above the focused row, or to the end of the playlist when there is none. Returns
// false where GetInsertionTarget finds no place, as on a region row.
bool TPlaybackTreeView::GetCurrentInsertionPoint(Ref<IPlaylist>& oList, int& oIndex) {
  return GetInsertionTarget(FocusedNode(), dmAbove, oList, oIndex);
}

// The lowest index of the selected items in the playback control. With ten items and a selection
// at 5, 2 and inside a container, the last gives -1 and is passed over, and the result is 2. If
// none is found it stays at the count, which means the end.
int TPlaybackTreeView::SelectionInsertionIndex(const Ref<IPlaylist>& iSelection) {
  TReadGuard guard(*fPlaybackControl);
  int index = fPlaybackControl->GetCount();
  for (int i = 0; i < iSelection->GetCount(); ++i) {
    const int at = fPlaybackControl->IndexOf(iSelection->GetItem(i));
    if (at >= 0) index = std::min(index, at);
  }
  return index;
}

// Operations --------------------------------------------------------------------------------------

void TPlaybackTreeView::SetSelectionState(TPlaylistItemState iState) {
  const Ref<IPlaylist> selection = GetSelection();
  TUpdateGuard guard(*fPlaybackControl);
  // Items inside containers are not the playback control's: it leaves them alone.
  for (int i = 0; i < selection->GetCount(); ++i) fPlaybackControl->SetItemState(selection->GetItem(i), iState);
}

// Only the first selected item in the order shown counts.
void TPlaybackTreeView::SkipToSelection() {
  const Ref<IPlaylist> selection = GetSelection();
  if (selection->GetCount() > 0) fPlaybackControl->SkipTo(selection->GetItem(0));
}

void TPlaybackTreeView::RecycleFromSelection() {
  const Ref<IPlaylist> selection = GetSelection();
  if (selection->GetCount() > 0) fPlaybackControl->RecycleFrom(selection->GetItem(0));
}

// Toggling is decided item by item: a linked and an unlinked item swap their states instead of
// both taking the same one.
void TPlaybackTreeView::LinkSelection(TLinkChange iChange) {
  const Ref<IPlaylist> selection = GetSelection();
  for (int i = 0; i < selection->GetCount(); ++i) {
    const Ref<IPlaylistItem> item = selection->GetItem(i);
    const TPlaylistItemOptions options = item->GetOptions();
    const bool linked = iChange == lcLink || (iChange == lcToggle && !options.Contains(pioLinked));
    item->SetOptions(WithValue(options, pioLinked, linked));
  }
}

// Changes one option of the first selected item and writes the whole set back, so its other
// options stay as they are. Further selected items are left alone.
void TPlaybackTreeView::SetSelectedItemOption(TPlaylistItemOption iOption, bool iOn) {
  const Ref<IPlaylist> selection = GetSelection();
  if (selection->GetCount() == 0) return;
  const Ref<IPlaylistItem> item = selection->GetItem(0);
  item->SetOptions(WithValue(item->GetOptions(), iOption, iOn));
}

void TPlaybackTreeView::SetSelectedItemTiming(TTiming iTiming) {
  const Ref<IPlaylist> selection = GetSelection();
  if (selection->GetCount() > 0) selection->GetItem(0)->SetTiming(iTiming);
}

// The container goes in front of the first selected item before the question is asked, so a "no"
// leaves the container and the originals side by side.
void TPlaybackTreeView::CreateContainerFromSelection(bool iMultiTrack) {
  const Ref<IPlaylist> selection = GetSelection();
  if (selection->GetCount() == 0) return;
  Ref<IPlaylistItem> container;
  if (iMultiTrack) {
    container = CreatePlaylistItem(fInstance, QStringLiteral("MultiTrackContainer"));
    Supports<IMultiTrackContainerPlaylistItem>(container)->GetPlaylist()->AddPlaylist(selection, 0, true, 0, 0, 0,
                                                                                      nullptr);
  } else {
    container = Ref<IPlaylistItem>(CreateContainerFromPlaylist(fInstance, selection, true));
  }
  fPlaybackControl->Insert(SelectionInsertionIndex(selection), container);
  if (!ConfirmYesNo(Translate("Container has been created. Delete original items?"), true)) return;
  // Taken only after the dialog has been answered, so that no update is held open while it waits
  // for the user.
  TUpdateGuard guard(*fPlaybackControl);
  // Removed by item, since indexes would shift with each removal.
  for (int i = 0; i < selection->GetCount(); ++i) fPlaybackControl->Remove(selection->GetItem(i));
}

// The originals stay in the playlist; the container is added in front of the first of them.
void TPlaybackTreeView::CreateHookContainerFromSelection() {
  const Ref<IPlaylist> selection = GetSelection();
  if (selection->GetCount() == 0) return;
  const Ref<IPlaylistItem> container(CreateHookContainer(fInstance, selection));
  fPlaybackControl->Insert(SelectionInsertionIndex(selection), container);
}

namespace {

// Hooks of the items in order; an item that is not cueable raises and nothing is made.
Ref<IPlaylist> HooksOf(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iItems) {
  const Ref<IPlaylist> hooks = CreatePlaylist(iInstance);
  for (int i = 0; i < iItems->GetCount(); ++i) hooks->Add(CreateHookItem(iInstance, iItems->GetItem(i)));
  return hooks;
}

}  // namespace

void TPlaybackTreeView::CreateHooksFromSelection() {
  const Ref<IPlaylist> selection = GetSelection();
  if (selection->GetCount() == 0) return;
  // All hooks are made before the playlist is touched, so an item that raises leaves it unchanged.
  const Ref<IPlaylist> hooks = HooksOf(fInstance, selection);
  TUpdateGuard guard(*fPlaybackControl);
  fPlaybackControl->InsertList(SelectionInsertionIndex(selection), hooks, true);
}

void TPlaybackTreeView::AddHooksToCartwall() {
  const Ref<IPlaylist> selection = GetSelection();
  if (selection->GetCount() == 0) return;
  const Ref<IPlayoutInstance> playout = Supports<IPlayoutInstance>(fInstance);
  // Either step may come out null, for an instance that is no playout or one without a cartwall;
  // both end in the same log entry.
  const Ref<ICartwallControl> cartwall = playout ? Supports<ICartwallControl>(playout->GetCartwallControl()) : nullptr;
  if (!cartwall) {
    LogCommandIgnored(Translate("no cartwall takes hooks"));
    return;
  }
  cartwall->AddPlaylistItems(HooksOf(fInstance, selection));
}

// Any other number of items raises instead of being ignored, so callers have to offer this for a
// single item only.
void TPlaybackTreeView::UnpackSelectedEmbeddedPlaylist() {
  const Ref<IPlaylist> selection = GetSelection();
  if (selection->GetCount() != 1) throw Exception(QStringLiteral("Unpacking needs exactly one selected item"));
  fPlaybackControl->UnpackEmbeddedPlaylist(selection->GetItem(0));
}

// The selection is passed on as it is, even when empty, with false as the second argument. A pair
// is passed with true, and only if a neighbour was found.
void TPlaybackTreeView::OpenMixEditor(TMixEditorPair iPair) {
  if (!OnMixEditor) return;
  if (iPair == mepSelection) return OnMixEditor(GetSelection(), false);
  const Ref<IPlaylist> pair = iPair == mepPrevious ? GetFocusedAndPrevious() : GetFocusedAndNext();
  if (pair->GetCount() > 0) OnMixEditor(pair, true);
}

void TPlaybackTreeView::SetPlaybackControlOption(TPlaybackControlOption iOption, bool iOn) {
  // The control's other options are kept, as its current set is read and written back with one
  // value changed. The view applies its options afterwards, when the new set is in place.
  fPlaybackControl->SetOptions(WithValue(fPlaybackControl->GetOptions(), iOption, iOn));
  ApplyOptions();
}

void TPlaybackTreeView::SetGUIOption(TPlaylistGUIOption iOption, bool iOn) {
  // The setter applies the options.
  SetOptions(WithValue(fOptions, iOption, iOn));
}

// The set is assigned directly, so the options have to be applied here; SetGUIOption leaves that
// to its setter.
void TPlaybackTreeView::SetProgressBarOption(TProgressBarOption iOption, bool iOn) {
  fProgressBarOptions = WithValue(fProgressBarOptions, iOption, iOn);
  ApplyOptions();
}

void TPlaybackTreeView::DoPlaylistContentCommand(TPlaylistContentCommand iCommand) {
  // The view does not load or save itself: the command goes to the handler, and without one
  // nothing happens.
  if (OnPlaylistContentCommand) OnPlaylistContentCommand(iCommand);
}

// Names the playlist by the same number, counted from one, that the text commands use. Without a
// logger the reason is dropped.
void TPlaybackTreeView::LogCommandIgnored(const QString& iReason) {
  if (const Ref<ILogger> logger = fInstance->GetLogger())
    logger->SystemLog(lcWarning,
                      FormatText(Translate("Playlist %d: %s"), {fPlaybackControl->GetIndex() + 1, iReason}), false);
}
