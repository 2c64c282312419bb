// Items dropped onto the view from outside the program, and where new items go.
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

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
    if (iMode == dmAbove) return false;
    oList = Supports<IRegionContainerPlaylistItem>(data.Item)->GetContent(std::uint8_t(data.ExtData));
    oIndex = oList->GetCount();
    return true;
  }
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
    if (iMode == dmBelow && isExpanded(fModel->IndexOf(iNode))) {
      oList = container->GetPlaylist();
      oIndex = 0;
      return true;
    }
  }
  try {
    oList = GetParentPlaylistOfNode(iNode);
  } catch (const Exception&) {
    return false;
  }
  if (!oList) return false;
  const int index = oList->IndexOf(data.Item);
  oIndex = index < 0 ? oList->GetCount() : index + (iMode == dmBelow ? 1 : 0);
  return true;
}

void TPlaybackTreeView::InsertDroppedList(const Ref<IPlaylist>& iList, int iIndex, const Ref<IPlaylist>& iDropped,
                                          Qt::KeyboardModifiers iKeyState) {
  Ref<IPlaylist> inserted;
  if (iKeyState.testFlag(Qt::ShiftModifier)) {
    inserted = CreatePlaylist(fInstance);
    inserted->Add(Ref<IPlaylistItem>(CreateContainerFromPlaylist(fInstance, iDropped, true)));
  } else {
    inserted = Supports<IPlaylist>(iDropped->CloneList());
    // Items dropped where the playlist is still to be played are to be played again.
    if (fOptions.Contains(plgoAutoRecycle) && ObjectIdentity(iList.Get()) == ObjectIdentity(fPlaybackControl.Get()) &&
        iIndex >= fPlaybackControl->GetNextIndex())
      for (int i = 0; i < inserted->GetCount(); ++i) inserted->GetMetadata(i)->SetState(pisNormal);
  }
  TUpdateGuard guard(*iList);
  iList->InsertList(iIndex, inserted, true);
}
