// The item properties dialog of the main window: opened for an item of a playlist view, new items
// inserted at the view's insertion point when saved, Previous and Next stepping through the item's
// siblings in the view.
#include "modules/Playout/GUI/TMainForm.h"

#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/TListTreeModel.h"

#include "Actions/IPlayoutInstance.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QPointer>

namespace {

// The sibling row after (iForward) or before the item's row that carries an item, wrapping round
// within the parent; none when the search comes back to the start.
TListTreeNode* NeighbourItemNode(TListTreeNode& iNode, bool iForward) {
  if (!iNode.Parent) return nullptr;
  const auto& siblings = iNode.Parent->Children;
  const int count = static_cast<int>(siblings.size());
  const int start = iNode.Row();
  for (int step = 1; step < count; ++step) {
    const int row = ((iForward ? start + step : start - step) % count + count) % count;
    TListTreeNode* candidate = siblings[std::size_t(row)].get();
    if (candidate->Kind == TListTreeNode::kItemKind && Supports<IPlaylistItem>(candidate->Item)) return candidate;
  }
  return nullptr;
}

void LoadNeighbour(TEditPlaylistItemForm& ioDialog, TPlaybackTreeView* iView, bool iForward) {
  if (!iView) return;
  TListTreeNode* node = iView->NodeOfItem(ioDialog.Item());
  if (!node) return;
  TListTreeNode* neighbour = NeighbourItemNode(*node, iForward);
  if (!neighbour) return;
  const QModelIndex index = iView->Model().IndexOf(neighbour);
  iView->setCurrentIndex(index);
  iView->scrollTo(index);
  ioDialog.LoadItem(Supports<IPlaylistItem>(neighbour->Item), Supports<ISerializable>(neighbour->Metadata));
}

}  // namespace

void TMainForm::OpenItemEditor(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItemMetadata>& iMetadata,
                               bool iIsNew, TPlaybackTreeView& ioView) {
  const Ref<IInstanceData> instance(fInstance);
  if (instance->GetOptions().Contains(goSinglePropertiesDialog) && !OpenEditPlaylistItemDialogs().empty()) return;
  auto* dialog = new TEditPlaylistItemForm(this, true, false, false, omDefault, iMetadata, iItem, instance);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  const QPointer<TPlaybackTreeView> view(&ioView);
  dialog->OnSave = [this](TEditPlaylistItemForm& iDialog, bool& ioCanClose) {
    if (!iDialog.IsNew()) return;
    Ref<IPlaylist> list;
    int index = 0;
    if (!fLastFocusedTreeView || !fLastFocusedTreeView->GetCurrentInsertionPoint(list, index) || !list) {
      ioCanClose = false;
      return;
    }
    const TUpdateGuard guard(*list);
    list->Insert(index, iDialog.Item());
  };
  dialog->OnLoadPrevious = [view](TEditPlaylistItemForm& iDialog) { LoadNeighbour(iDialog, view, false); };
  dialog->OnLoadNext = [view](TEditPlaylistItemForm& iDialog) { LoadNeighbour(iDialog, view, true); };
  dialog->SetIsNew(iIsNew);
  try {
    dialog->show();
  } catch (const std::exception&) {
    delete dialog;
  }
}
