// Drags from the view and drops onto it: moves within it, playlists from other views of the
// program, from other instances and files from a file manager; and where new items go.
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "GUI/PlaylistDrag.h"
#include "GUI/TPlaylistDropTarget.h"

#include "Actions/IPlaybackControl.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QDropEvent>

#include <unordered_set>

// Turns a point in the view into a playlist and an index, and puts the dropped items there. Drops
// arrive through the drop target made here or through the Qt drag events below. Both use
// DropModeAt for the row and GetInsertionTarget for the place. The view's own rows then go through
// MoveSelection, which removes and reinserts them, while lists from elsewhere go through
// InsertDroppedList. As a drag source, the view hands out its selection as a playlist.
void TPlaybackTreeView::CreateDropTarget() {
  fDropTarget = new TPlaylistDropTarget(fInstance, *viewport());
  // What is inserted where is decided at the drop.
  fDropTarget->OnCanDrop = [](TPlaylistDropTarget&, const Ref<IPlaylist>&, bool& oAccept) { oAccept = true; };
  fDropTarget->OnDrop = [this](TPlaylistDropTarget& iSender, const Ref<IPlaylist>& iItems) {
    QModelIndex index;
    const TDropMode mode = DropModeAt(*this, iSender.Position(), index);
    Ref<IPlaylist> list;
    int at = 0;
    if (!GetInsertionTarget(fModel->NodeOf(index), mode, list, at)) {
      if (const Ref<ILogger> logger = fInstance->GetLogger())
        logger->SystemLog(lcWarning, Translate("Cannot drop here: nothing can be inserted at that row"), false);
      return;
    }
    InsertDroppedList(list, at, iItems, iSender.KeyState());
  };
}

// Finds the list and index for new items; the outputs count only when it returns true. No row
// means the end of the playback control. Region and underrun rows are settled first because they
// are not items of a list themselves, then containers that take items inside, and whatever is left
// goes next to the row in its parent list.
bool TPlaybackTreeView::GetInsertionTarget(const TListTreeNode* iNode, TDropMode iMode, Ref<IPlaylist>& oList,
                                           int& oIndex) {
  if (!fPlaybackControl) return false;
  if (!iNode || iMode == dmNowhere) {
    oList = fPlaybackControl;
    oIndex = fPlaybackControl->GetCount();
    return true;
  }
  const TPlaylistNodeData& data = PlaylistNodeData(*iNode);
  if (data.NodeType == ntRegion) {
    // Nothing can go above a region row. On it or below it, new items go to the end of that
    // region's content, and ExtData says which region.
    if (iMode == dmAbove) return false;
    oList = Supports<IRegionContainerPlaylistItem>(data.Item)->GetContent(std::uint8_t(data.ExtData));
    oIndex = oList->GetCount();
    return true;
  }
  // The mode does not matter here: new items go directly before the item the underrun row belongs
  // to.
  if (data.NodeType == ntUnderrun) {
    oList = fPlaybackControl;
    oIndex = fPlaybackControl->IndexOf(data.Item);
    return true;
  }
  if (const Ref<IContainerLikePlaylistItem> container = Supports<IContainerLikePlaylistItem>(data.Item)) {
    if (iMode == dmOnNode && fOptions.Contains(plgoExpandContainers)) {
      oList = container->GetPlaylist();
      oIndex = oList->GetCount();
      return true;
    }
    // Below an expanded container the next row shown is its first child, so the items go to the
    // front of its content. Below a collapsed one they go after the container, by the code further
    // down.
    if (iMode == dmBelow && isExpanded(fModel->IndexOf(iNode))) {
      oList = container->GetPlaylist();
      oIndex = 0;
      return true;
    }
  }
  // A row whose parent list cannot be found is a refused place for the callers, not an error.
  try {
    oList = GetParentPlaylistOfNode(iNode);
  } catch (const Exception&) {
    return false;
  }
  if (!oList) return false;
  const int index = oList->IndexOf(data.Item);
  // For an item at index 3, above and on the row give 3 and below gives 4. An item no longer in
  // the list sends the new ones to the end.
  oIndex = index < 0 ? oList->GetCount() : index + (iMode == dmBelow ? 1 : 0);
  return true;
}

// With Shift the dropped items become one container, otherwise a clone of the list goes in.
void TPlaybackTreeView::InsertDroppedList(const Ref<IPlaylist>& iList, int iIndex, const Ref<IPlaylist>& iDropped,
                                          Qt::KeyboardModifiers iKeyState) {
  Ref<IPlaylist> inserted;
  if (iKeyState.testFlag(Qt::ShiftModifier)) {
    inserted = CreatePlaylist(fInstance);
    inserted->Add(Ref<IPlaylistItem>(CreateContainerFromPlaylist(fInstance, iDropped, true)));
  } else {
    // States are reset on the clone's metadata, before it is inserted. With a next index of 3, a
    // drop at 3 resets them and a drop at 2 keeps them. The lists are compared by object identity,
    // as two interface pointers to one object may differ.
    inserted = Supports<IPlaylist>(iDropped->CloneList());
    // Items dropped where the playlist is still to be played are to be played again.
    if (fOptions.Contains(plgoAutoRecycle) && ObjectIdentity(iList.Get()) == ObjectIdentity(fPlaybackControl.Get()) &&
        iIndex >= fPlaybackControl->GetNextIndex())
      for (int i = 0; i < inserted->GetCount(); ++i) inserted->GetMetadata(i)->SetState(pisNormal);
  }
  TUpdateGuard guard(*iList);
  iList->InsertList(iIndex, inserted, true);
}

// Moves ------------------------------------------------------------------------------------------

bool TPlaybackTreeView::CanMoveSelectionTo(const TListTreeNode* iTarget) {
  // Walks from the target up to the root: if the target or a container around it is selected, the
  // rows would be moved into themselves. No target is fine, as that means the end of the playlist.
  for (const TListTreeNode* node = iTarget; node && node != &fModel->Root(); node = node->Parent)
    if (selectionModel()->isSelected(fModel->IndexOf(node))) return false;
  return true;
}

// Fixes the place by an item instead of an index, because removing the selection shifts the
// indexes. In A B C D with B dropped below C, the index is 3 and the anchor D; after the removal D
// is at 2, and inserting there gives A C B D.
void TPlaybackTreeView::MoveSelection(const TListTreeNode* iTarget, TDropMode iMode) {
  Ref<IPlaylist> list;
  int index = 0;
  if (!CanMoveSelectionTo(iTarget) || !GetInsertionTarget(iTarget, iMode, list, index)) return;
  std::unordered_set<const void*> moving;
  for (const TListTreeNode* node : SelectedItemNodes()) moving.insert(ObjectIdentity(PlaylistNodeData(*node).Item.Get()));
  TUpdateGuard guard(*list);
  // The moved items go before the first item from the insertion point on that stays; a selection
  // dropped among its own items stays where it is.
  Ref<IPlaylistItem> anchor;
  for (int i = index; i < list->GetCount() && !anchor; ++i)
    if (moving.count(ObjectIdentity(list->GetItem(i).Get())) == 0) anchor = list->GetItem(i);
  const Ref<IPlaylist> moved = DeleteSelectedItems();
  // Without an anchor everything from the insertion point on was moving, so the items go to the
  // end.
  const int at = anchor ? list->IndexOf(anchor) : -1;
  const int target = at >= 0 ? at : list->GetCount();
  // The next index is compared below only after the removal, so that it and the target both refer
  // to the shortened list.
  const bool isControl = ObjectIdentity(list.Get()) == ObjectIdentity(fPlaybackControl.Get());
  // Played items moved to where the playlist is still to play are played again.
  if (fOptions.Contains(plgoAutoRecycle) && isControl && target >= fPlaybackControl->GetNextIndex())
    for (int i = 0; i < moved->GetCount(); ++i) moved->GetMetadata(i)->SetState(pisNormal);
  list->InsertList(target, moved, true);
}

// Drag source ------------------------------------------------------------------------------------

bool TPlaybackTreeView::HasDragData(const TGUID& iGUID) {
  return iGUID == IPlaylist::IID;
}

Ref<ISerializableList> TPlaybackTreeView::GetDragData(const TGUID& iGUID) {
  if (!HasDragData(iGUID)) throw Exception(Translate("Invalid data type"));
  return GetSelection();
}

// Counts the levels from the first selected row up to the one that lies directly in iParentList: 0
// for a row in that list, 1 for a child of a container in it. Returns -1 without a selection or
// when the list is not among the parents.
int TPlaybackTreeView::GetDragDataLevel(const Ref<ISerializableList>& iParentList) {
  const std::vector<TListTreeNode*> selected = SelectedItemNodes();
  if (selected.empty()) return -1;
  int level = 0;
  for (const TListTreeNode* node = selected.front(); node && node != &fModel->Root(); node = node->Parent, ++level) {
    const Ref<IPlaylist> parent = GetParentPlaylistOfNode(node);
    if (parent && ObjectIdentity(parent.Get()) == ObjectIdentity(iParentList.Get())) return level;
  }
  return -1;
}

void TPlaybackTreeView::startDrag(Qt::DropActions) {
  // Only item rows are dragged; underrun and region rows stay behind.
  StartPlaylistDrag(this, GetSelection(), Qt::MoveAction);
}

// Drop target ------------------------------------------------------------------------------------

bool TPlaybackTreeView::CanDropAt(QObject* iSource, const QPoint& iPoint) {
  // The view's own rows may go anywhere except onto or into themselves. Another view must offer a
  // playlist. Any other source is accepted, including none, which is what Qt reports for a drag
  // from another program.
  QModelIndex index;
  DropModeAt(*this, iPoint, index);
  const TListTreeNode* target = fModel->NodeOf(index);
  if (iSource == this) return !target || target == &fModel->Root() || CanMoveSelectionTo(target);
  if (auto* source = dynamic_cast<ISerializableListDragSource*>(iSource)) return source->HasDragData(IPlaylist::IID);
  return true;
}

void TPlaybackTreeView::dragEnterEvent(QDragEnterEvent* iEvent) {
  // Where a drop is allowed is decided point by point as the drag moves: a drag of the view's own
  // rows enters over the rows it carries, where it may not drop.
  auto* view = dynamic_cast<ISerializableListDragSource*>(iEvent->source());
  if (!view || view->HasDragData(IPlaylist::IID))
    iEvent->acceptProposedAction();
  else
    iEvent->ignore();
}

void TPlaybackTreeView::dragMoveEvent(QDragMoveEvent* iEvent) {
  // The base class comes first because it accepts or ignores the event itself; the decision below
  // has to be the last.
  QTreeView::dragMoveEvent(iEvent);
  if (CanDropAt(iEvent->source(), iEvent->position().toPoint())) {
    iEvent->setDropAction(iEvent->source() == this ? Qt::MoveAction : Qt::CopyAction);
    iEvent->accept();
  } else {
    iEvent->ignore();
  }
}

void TPlaybackTreeView::dropEvent(QDropEvent* iEvent) {
  QObject* source = iEvent->source();
  const QPoint point = iEvent->position().toPoint();
  // Tested again for the point of release before anything is changed.
  if (!CanDropAt(source, point)) return iEvent->ignore();
  // The drop reports no effect: no source removes anything after it.
  iEvent->setDropAction(Qt::IgnoreAction);
  iEvent->accept();
  QModelIndex index;
  const TDropMode mode = DropModeAt(*this, point, index);
  const TListTreeNode* target = fModel->NodeOf(index);
  // The root stands for the empty area; as a null target it makes GetInsertionTarget append to the
  // playlist.
  if (target == &fModel->Root()) target = nullptr;
  if (source == this)
    MoveSelection(target, mode);
  else if (auto* view = dynamic_cast<ISerializableListDragSource*>(source))
    DropFromView(*view, target, mode, iEvent->modifiers());
}

void TPlaybackTreeView::DropFromView(ISerializableListDragSource& iSource, const TListTreeNode* iTarget,
                                     TDropMode iMode, Qt::KeyboardModifiers iKeyState) {
  Ref<IPlaylist> list;
  int index = 0;
  // The place is settled before the source is asked for its data, so a refused drop does not build
  // a list.
  if (!GetInsertionTarget(iTarget, iMode, list, index)) return;
  if (const Ref<IPlaylist> dropped = Supports<IPlaylist>(iSource.GetDragData(IPlaylist::IID)))
    InsertDroppedList(list, index, dropped, iKeyState);
}
