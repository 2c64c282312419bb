// What the text playlist view changes: drops, paste, the properties dialog, and where new items go.
#include "GUI/Editors/TTextPlaylistTreeView.h"

#include "GUI/Clipboard.h"
#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/PlaylistRoutines.h"
#include "GUI/TPlaylistDropTarget.h"

#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QAction>
#include <QGuiApplication>

#include <memory>

// Both callbacks capture the view's raw pointer, so they may run only while the view exists. The
// accept test reads the read-only state, the options and the list at each query, so later changes
// to them apply without creating the target again.
void TTextPlaylistTreeView::CreateDropTarget() {
  fDropTarget = new TPlaylistDropTarget(Instance(), *viewport());
  fDropTarget->OnCanDrop = [this](TPlaylistDropTarget&, const Ref<IPlaylist>&, bool& oAccept) {
    oAccept = !ReadOnly() && fPlaylistOptions.Contains(poDragDestination) && List();
  };
  fDropTarget->OnDrop = [this](TPlaylistDropTarget& iSender, const Ref<IPlaylist>& iItems) {
    QModelIndex index;
    const TDropMode mode = DropModeAt(*this, iSender.Position(), index);
    TListTreeNode* listNode = nullptr;
    Ref<IBaseList> list;
    int at = 0;
    // The drop position becomes a row and a mode first, and GetInsertionPoint turns these into a
    // list and an index. When it refuses, the other outputs must not be used, so the drop ends
    // with a warning in the log.
    if (!GetInsertionPoint(NodeAt(index), mode, listNode, at, list)) {
      if (const Ref<ILogger> logger = Instance()->GetLogger())
        logger->SystemLog(lcWarning, Translate("Cannot drop here: nothing can be inserted at that row"), false);
      return;
    }
    InsertPlaylist(list, at, iItems, iSender.KeyState());
    // listNode is the row that owns the changed list, or null for the top-level list. Paste
    // reports its change the same way.
    ItemEdited(list, listNode);
  };
}

// Drops, drag data and paste all end here. A null list, null items or an empty playlist changes
// nothing, so callers may pass on a failed conversion unchecked. Three items inserted at index 2
// add three entries from there on; with Shift they add a single container at 2.
void TTextPlaylistTreeView::InsertPlaylist(const Ref<IBaseList>& iList, int iIndex, const Ref<IPlaylist>& iItems,
                                           Qt::KeyboardModifiers iKeys) {
  if (!iList || !iItems || iItems->GetCount() == 0) return;
  Ref<IBaseList> inserted;
  if (iKeys.testFlag(Qt::ShiftModifier)) {
    const Ref<IContainerPlaylistItem> container = CreateContainerFromPlaylist(Instance(), iItems, true);
    container->SetTitle(Translate("Container"));
    // The wrapping list is created by the target list itself, so it is of a kind that list can
    // take in.
    inserted = iList->CreateEmpty();
    inserted->Add(Ref<IInterface>(Ref<IPlaylistItem>(container)));
  } else {
    inserted = iItems->CloneList();
  }
  // The list to insert is complete before the guard is taken, so the target is in its update state
  // for the insertion only.
  TUpdateGuard guard(*iList);
  iList->InsertList(iIndex, inserted, true);
}

void TTextPlaylistTreeView::InsertDragData(const Ref<IBaseList>& iList, int iIndex, const Ref<ISerializableList>& iData) {
  // Data that is no playlist converts to null, which InsertPlaylist ignores.
  InsertPlaylist(iList, iIndex, Supports<IPlaylist>(iData), QGuiApplication::keyboardModifiers());
}

bool TTextPlaylistTreeView::CanStartDrag() {
  return fPlaylistOptions.Contains(poDragSource) && TSerializableListTreeView::CanStartDrag();
}

void TTextPlaylistTreeView::PutOnClipboard(const Ref<ISerializableList>& iList) {
  // Anything but a filled playlist leaves the clipboard as it was.
  const Ref<IPlaylist> playlist = Supports<IPlaylist>(iList);
  if (!playlist || playlist->GetCount() == 0) return;
  CopyListToClipboard(Instance(), playlist);
  // Whether the paste entry is enabled depends partly on the clipboard, so the menu state is
  // worked out again after the copy.
  PopupMenuPopup();
}

// The playlist's own clipboard format wins over files. With neither present, pasted stays the
// empty playlist created here and nothing is inserted.
void TTextPlaylistTreeView::Paste() {
  if (ReadOnly() || !fPlaylist) return;
  Ref<IPlaylist> pasted = CreatePlaylist(Instance());
  {
    if (!OpenAppClipboard()) return;
    // Releases the clipboard on each way out of this block, before the insertion below starts. It
    // is declared after the open succeeded, so a failed open is not followed by a close.
    struct TCloser {
      ~TCloser() { CloseAppClipboard(); }
    } closer;
    const TClipboardFormat format = RegisterClipboardFormatName(pasted->GetClipboardFormatName());
    if (ClipboardHasFormat(format)) {
      pasted->LoadFromXML(GetClipboardXML(format)->GetDocumentElement());
    } else if (ClipboardHasFiles()) {
      // The file names have to be fetched while the clipboard is still open.
      const Ref<IStrings> files = GetClipboardFiles();
      // The import shows its own progress window: the clipboard is not held meanwhile.
      CloseAppClipboard();
      pasted = CreatePlaylistFromFiles(Instance(), files, TFileImportTasks::AllValues());
      // Pairs with the close in closer's destructor at the end of the block.
      OpenAppClipboard();
    }
  }
  Ref<IBaseList> list;
  int index = 0;
  TListTreeNode* listNode = nullptr;
  // The insertion point is taken only after the import, so it matches the rows and focus as they
  // are then, not as they were when the paste began.
  if (!pasted || !GetCurrentInsertionPoint(list, index, listNode)) return;
  InsertPlaylist(list, index, pasted, QGuiApplication::keyboardModifiers());
  ItemEdited(list, listNode);
}

void TTextPlaylistTreeView::PopupMenuPopup() {
  TSerializableListTreeView::PopupMenuPopup();
  // The base constructor updates the menu before these entries exist.
  if (!fMIProperties) return;
  // This only ever enables the entry: it adds files to what the base class accepts for pasting.
  if (QAction* paste = PasteAction(); paste && !paste->isEnabled() && !ReadOnly() && List() && ClipboardHasFiles())
    paste->setEnabled(true);
  // From the rows, which follow the list: asking the list would make the entries of a search's
  // hits at every synchronisation (TSearchResultPlaylist).
  fMIErrorCheck->setEnabled(fPlaylist && !Model().Root().Children.empty());
  fMIProperties->setEnabled(List() && FocusedNode() && fPlaylistOptions.Contains(poEditItem));
}

// Properties --------------------------------------------------------------------------------------

void TTextPlaylistTreeView::ColumnDoubleClicked() {
  const TListTreeNode* focused = FocusedNode();
  if (ReadOnly() || !fPlaylistOptions.Contains(poEditItem) || !focused) return;
  // Focus and selection can differ, so a focused row that is not selected does not open the
  // dialog.
  if (!selectionModel()->isSelected(Model().IndexOf(focused))) return;
  PopupPropertiesClick();
}

// Unlike the double click, this also works in a read-only view: the dialog is then told so through
// its ReadOnly argument. Region and underrun rows are ignored.
void TTextPlaylistTreeView::PopupPropertiesClick() {
  const TListTreeNode* focused = FocusedNode();
  if (!focused || focused->Kind != TListTreeNode::kItemKind) return;
  const Ref<IPlaylistItem> item = PlaylistItemOfNode(*focused);
  if (!item) return;
  BeforeEditItem(item);
  Ref<ISerializable> metadata;
  if (const Ref<IPlaylist> list = Supports<IPlaylist>(GetListOfNode(*focused))) {
    // The guard covers the metadata lookup only. It is released before the modal dialog runs,
    // otherwise the list would stay locked for as long as the dialog is open.
    TReadGuard guard(*list);
    metadata = Ref<ISerializable>(list->GetMetadataOfItem(item));
  }
  const auto dialog =
      std::make_unique<TEditPlaylistItemForm>(this, false, ReadOnly(), false, omDefault, metadata, item, Instance());
  const int result = dialog->exec();
  // Runs whatever the dialog's result was, so an override has to look at the result itself.
  AfterEditItem(item, result);
}

// Navigation and insertion ------------------------------------------------------------------------

int TTextPlaylistTreeView::GetInsertIndex() {
  // Without a playlist the result is -1, as for a nested row, so callers must test for a negative
  // index before inserting.
  if (!fPlaylist) return -1;
  const TListTreeNode* focused = FocusedNode();
  if (!focused) return fPlaylist->GetCount();
  if (focused->Parent != &Model().Root()) return -1;
  return fPlaylist->IndexOf(focused->Item);
}

// Walks from the focused row in steps of iStep until it meets an item row. With rows item A,
// underrun, item B and the focus on B, a step of -1 skips row 1 and finds A at row 0. The result
// is empty if the walk leaves the siblings.
Ref<IPlaylist> TTextPlaylistTreeView::FocusedAndNeighbour(int iStep) {
  const Ref<IPlaylist> result = CreatePlaylist(Instance());
  const TListTreeNode* focused = FocusedNode();
  if (!focused || focused->Kind != TListTreeNode::kItemKind || !focused->Parent) return result;
  const auto& siblings = focused->Parent->Children;
  const TListTreeNode* neighbour = nullptr;
  for (int row = focused->Row() + iStep; row >= 0 && row < int(siblings.size()) && !neighbour; row += iStep)
    if (siblings[row]->Kind == TListTreeNode::kItemKind) neighbour = siblings[row].get();
  if (!neighbour) return result;
  // Keeps the pair in row order for both directions: the earlier row is added first.
  const TListTreeNode* first = iStep < 0 ? neighbour : focused;
  const TListTreeNode* second = iStep < 0 ? focused : neighbour;
  for (const TListTreeNode* node : {first, second}) result->AddWithMetadata(node->Item, node->Metadata);
  return result;
}

Ref<IPlaylist> TTextPlaylistTreeView::GetFocusedAndPrevious() {
  return FocusedAndNeighbour(-1);
}

Ref<IPlaylist> TTextPlaylistTreeView::GetFocusedAndNext() {
  return FocusedAndNeighbour(1);
}

void TTextPlaylistTreeView::GetVTItems(Ref<IPlaylistItem>& oItemA, Ref<IPlaylistItem>& oItemB) {
  oItemA = {};
  oItemB = {};
  const TListTreeNode* node = FocusedNode();
  if (!fPlaylist || !node) return;
  while (node->Parent && node->Parent != &Model().Root()) node = node->Parent;
  // Held over the index lookup, the count and both reads, so that they refer to the same state of
  // the playlist.
  TReadGuard guard(*fPlaylist);
  const int index = fPlaylist->IndexOf(node->Item);
  if (index < 0) return;
  oItemA = fPlaylist->GetItem(index);
  // With five items and the focus on index 4, 4 + 1 is not below 5 and oItemB stays empty.
  if (index + 1 < fPlaylist->GetCount()) oItemB = fPlaylist->GetItem(index + 1);
}

// Finds the list and index for new items from a row and a drop mode. oListNode receives the row
// owning that list and stays null for the top-level list. The outputs count only when the result
// is true.
bool TTextPlaylistTreeView::GetInsertionPoint(TListTreeNode* iNode, TDropMode iMode, TListTreeNode*& oListNode,
                                              int& oIndex, Ref<IBaseList>& oList) {
  oListNode = nullptr;
  oList = {};
  oIndex = 0;
  if (!List()) return false;
  // No row means appending to the top-level list.
  if (!iNode) {
    oList = List();
    oIndex = oList->GetCount();
    return true;
  }
  switch (iNode->Kind) {
    case TListTreeNode::kItemKind: {
      // Only a drop right on a container, with expansion enabled, goes inside it, at its end.
      // Otherwise the container is treated like a plain item and the new items go beside it.
      if (iMode == dmOnNode && fPlaylistOptions.Contains(poExpandContainers))
        if (const Ref<IContainerLikePlaylistItem> container = Supports<IContainerLikePlaylistItem>(iNode->Item)) {
          oList = container->GetPlaylist();
          oIndex = oList->GetCount();
          oListNode = iNode;
          return true;
        }
      TListTreeNode* parent = iNode->Parent;
      if (parent == &Model().Root()) {
        oList = List();
      } else if (parent && parent->Kind == TListTreeNode::kItemKind &&
                 Supports<IContainerLikePlaylistItem>(parent->Item)) {
        oList = Supports<IContainerLikePlaylistItem>(parent->Item)->GetPlaylist();
        oListNode = parent;
      } else if (parent && parent->Kind == kRegionKind) {
        oList = RegionContentOf(*parent);
        // A region row is no item, so the owner reported is the region container's row above it.
        oListNode = parent->Parent;
      } else {
        return false;
      }
      const int index = oList->IndexOf(iNode->Item);
      // For an item at index 3, dmBelow gives 4 and the other modes give 3. If the list does not
      // hold the item, the new ones are appended.
      oIndex = index < 0 ? oList->GetCount() : index + (iMode == dmBelow ? 1 : 0);
      return true;
    }
    case kRegionKind:
      // A region takes items on or below its row, always at the end of its content; other modes
      // are refused.
      if (iMode != dmOnNode && iMode != dmBelow) return false;
      oList = RegionContentOf(*iNode);
      oIndex = oList->GetCount();
      oListNode = iNode->Parent;
      return true;
    case kUnderrunKind:
      oList = List();
      // An underrun row carries an item of the top-level list, and the insertion goes before that
      // item in every mode. If the list does not hold it, the index is -1 and the result false.
      oIndex = List()->IndexOf(iNode->Item);
      return oIndex >= 0;
    default:
      return false;
  }
}
