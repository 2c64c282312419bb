/*
 * Adds clipboard and drag-and-drop to a tree view of lists. DoSetList finds out whether the list
 * can be serialized and under which clipboard format, where 0 stands for none. A drop finds its
 * source view through the event and compares the lists' GUIDs; the MIME data of a drag is written
 * here but not read. Within one view a drop moves the selection, from another view it inserts a
 * clone. Drags that fit neither case are offered to OnDragOver and OnDragDrop.
 */
#include "GUI/TSerializableListTreeView.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Lists/ISerializableList.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QAction>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

TSerializableListTreeView::TSerializableListTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TObservableListTreeView(iOwner, iInstance) {
  setDragEnabled(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  fMICopy = AddMenuAction(Translate("Copy"), QKeySequence::Copy, DeleteAction(), [this] { CopySelection(); });
  fMICut = AddMenuAction(Translate("Cut"), QKeySequence::Cut, DeleteAction(), [this] { CutSelection(); });
  // Created last: PopupMenuPopup tests this entry alone to know that all three exist.
  fMIPaste = AddMenuAction(Translate("Paste"), QKeySequence::Paste, DeleteAction(), [this] { Paste(); });
  PopupMenu().insertSeparator(DeleteAction());
  PopupMenuPopup();
}

TSerializableListTreeView::~TSerializableListTreeView() = default;

void TSerializableListTreeView::DoSetList(const Ref<IBaseList>& iList) {
  TObservableListTreeView::DoSetList(iList);
  fSerializableList = Supports<ISerializableList>(iList);
  fClipboardFormat =
      fSerializableList ? RegisterClipboardFormatName(fSerializableList->GetClipboardFormatName()) : 0;
}

void TSerializableListTreeView::PopupMenuPopup() {
  TObservableListTreeView::PopupMenuPopup();
  // The base constructor updates the menu before these entries exist.
  if (!fMIPaste) return;
  const bool canCopy = !SelectedNodes().empty() && fClipboardFormat != 0;
  fMICopy->setEnabled(canCopy);
  fMICut->setVisible(!ReadOnly());
  fMICut->setEnabled(canCopy && !ReadOnly());
  fMIPaste->setVisible(!ReadOnly());
  fMIPaste->setEnabled(!ReadOnly() && fClipboardFormat != 0 && ClipboardHasFormat(fClipboardFormat));
}

// The clipboard must already be open and emptied, as PutOnClipboard does. The same XML also goes
// out as plain text, so that text editors can paste it.
void TSerializableListTreeView::CopyToClipboard(const Ref<ISerializableList>& iList) {
  const QString xml = iList->GetXML(true);
  if (fClipboardFormat != 0) SetClipboardText(fClipboardFormat, xml);
  SetClipboardText(CF_UNICODETEXT, xml);
}

// A null or empty list returns before the clipboard is emptied, so the old content survives. The
// menu update at the end lets Paste react to the new content.
void TSerializableListTreeView::PutOnClipboard(const Ref<ISerializableList>& iList) {
  if (!iList || iList->GetCount() == 0) return;
  OpenAppClipboard();
  EmptyAppClipboard();
  CopyToClipboard(iList);
  CloseAppClipboard();
  PopupMenuPopup();
}

void TSerializableListTreeView::CopySelection() {
  PutOnClipboard(Supports<ISerializableList>(GetSelection()));
}

void TSerializableListTreeView::CutSelection() {
  if (ReadOnly() || !fSerializableList) return;
  PutOnClipboard(Supports<ISerializableList>(DeleteSelected()));
}

// Starts from an empty list made by the view's own list and fills it if the clipboard holds that
// list's format; otherwise it stays empty. Plain text is not considered. Paste opens the clipboard
// around this call.
Ref<ISerializableList> TSerializableListTreeView::GetClipboardList() {
  const Ref<ISerializableList> result = Supports<ISerializableList>(List()->CreateEmpty());
  if (fClipboardFormat != 0 && ClipboardHasFormat(fClipboardFormat))
    result->LoadFromXML(GetClipboardXML(fClipboardFormat)->GetDocumentElement());
  return result;
}

void TSerializableListTreeView::Paste() {
  if (ReadOnly() || !fSerializableList) return;
  OpenAppClipboard();
  const Ref<ISerializableList> loaded = GetClipboardList();
  CloseAppClipboard();
  Ref<IBaseList> list;
  int index = 0;
  TListTreeNode* listNode = nullptr;
  if (!GetCurrentInsertionPoint(list, index, listNode)) return;
  list->InsertList(index, loaded, true);
  ItemEdited(list, listNode);
}

bool TSerializableListTreeView::HasDragData(const TGUID& iGUID) {
  return fSerializableList && fSerializableList->GetGUID() == iGUID;
}

Ref<ISerializableList> TSerializableListTreeView::GetDragData(const TGUID& iGUID) {
  if (!HasDragData(iGUID)) throw Exception(Translate("Invalid drag data requested"));
  return Supports<ISerializableList>(GetSelection());
}

// Climbs from the first selected node and counts the steps until GetListOfNode gives iParentList:
// 0 for the selected node itself, 2 for its grandparent, -1 without a match or a selection. The
// root is not tested.
int TSerializableListTreeView::GetDragDataLevel(const Ref<ISerializableList>& iParentList) {
  const std::vector<TListTreeNode*> selected = SelectedNodes();
  if (selected.empty()) return -1;
  int level = 0;
  for (TListTreeNode* node = selected.front(); node && node != &Model().Root(); node = node->Parent, ++level)
    if (GetListOfNode(*node) == iParentList) return level;
  return -1;
}

void TSerializableListTreeView::InsertDragData(const Ref<IBaseList>& iList, int iIndex,
                                               const Ref<ISerializableList>& iData) {
  // The data is what the source's GetSelection returned, so a clone goes in rather than that list
  // itself.
  iList->InsertList(iIndex, iData->CloneList(), true);
}

bool TSerializableListTreeView::CanStartDrag() {
  return !SelectedNodes().empty();
}

bool TSerializableListTreeView::AcceptsDragSource(QObject*) {
  return true;
}

bool TSerializableListTreeView::CanDropFrom(QObject* iSource, TListTreeNode* iTarget) {
  if (ReadOnly() || !AcceptsDragSource(iSource)) return false;
  if (iSource == this) {
    // Items cannot be moved into themselves: the drop is refused when the target or one of its
    // parents is selected. With a null target there is nothing to check and the drop is allowed.
    for (TListTreeNode* node = iTarget; node && node != &Model().Root(); node = node->Parent)
      if (selectionModel()->isRowSelected(node->Row(), Model().IndexOf(node->Parent))) return false;
    return true;
  }
  // Qt gives a null source for a drag from another program, so the cast yields null and the answer
  // is false.
  auto* source = dynamic_cast<ISerializableListDragSource*>(iSource);
  return source && fSerializableList && source->HasDragData(fSerializableList->GetGUID());
}

void TSerializableListTreeView::DropFrom(QObject* iSource, TListTreeNode* iTarget, TDropMode iMode) {
  if (!CanDropFrom(iSource, iTarget)) return;
  if (iSource == this) {
    MoveSelection(iTarget, iMode);
    return;
  }
  Ref<IBaseList> list;
  int index = 0;
  TListTreeNode* listNode = nullptr;
  if (!GetInsertionPoint(iTarget, iMode, listNode, index, list)) return;
  // CanDropFrom has already made this cast and compared the GUIDs, so source is not null and
  // GetDragData does not throw for a mismatch.
  auto* source = dynamic_cast<ISerializableListDragSource*>(iSource);
  InsertDragData(list, index, source->GetDragData(fSerializableList->GetGUID()));
  ItemEdited(list, listNode);
}

// Removing items can shift the insertion index, so the neighbours are remembered and looked up
// again. Moving A of A, B, C, D before D starts with index 3; after the removal D is at 2, and
// inserting there gives B, C, A, D. Moving B to index 1 finds B itself gone, so it goes after A,
// at 1 again. With neither neighbour left the items are appended.
void TSerializableListTreeView::MoveSelection(TListTreeNode* iTarget, TDropMode iMode) {
  Ref<IBaseList> list;
  int index = 0;
  TListTreeNode* listNode = nullptr;
  if (!GetInsertionPoint(iTarget, iMode, listNode, index, list)) return;
  {
    // Spans the removal and the insertion and ends with this block, before ItemEdited is called.
    TUpdateGuard guard(*list);
    const int count = list->GetCount();
    // The items around the insertion point stay where they are; the moved ones go between them.
    const Ref<IInterface> next = index < count ? list->GetListItem(index) : nullptr;
    const Ref<IInterface> previous = index > 0 && index < count - 1 ? list->GetListItem(index - 1) : nullptr;
    const Ref<IBaseList> moved = DeleteSelected();
    int target = -1;
    if (next && list->IndexOf(next) >= 0)
      target = list->IndexOf(next);
    else if (previous && list->IndexOf(previous) >= 0)
      target = list->IndexOf(previous) + 1;
    if (target >= 0)
      list->InsertList(target, moved, true);
    else
      list->Append(moved, true);
  }
  ItemEdited(list, listNode);
}

TDropMode TSerializableListTreeView::DropModeOf(const QDropEvent& iEvent, TListTreeNode*& oTarget) {
  QModelIndex index;
  const TDropMode mode = DropModeAt(*this, iEvent.position().toPoint(), index);
  oTarget = NodeAt(index);
  return mode;
}

void TSerializableListTreeView::startDrag(Qt::DropActions) {
  if (!CanStartDrag()) return;
  auto* drag = new QDrag(this);
  auto* data = new QMimeData;
  // The list's own format, for views of other instances and for files dropped elsewhere as text.
  if (fClipboardFormat != 0) {
    const QString xml = Supports<ISerializableList>(GetSelection())->GetXML(true);
    data->setData(ClipboardFormatMimeType(fClipboardFormat), xml.toUtf8());
  }
  drag->setMimeData(data);
  // The dropping view changes the lists; nothing is removed here after the drag.
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

void TSerializableListTreeView::dragEnterEvent(QDragEnterEvent* iEvent) {
  TListTreeNode* target = nullptr;
  DropModeOf(*iEvent, target);
  if (CanDropFrom(iEvent->source(), target) || (OnDragOver && OnDragOver(*iEvent)))
    iEvent->acceptProposedAction();
  else
    iEvent->ignore();
}

void TSerializableListTreeView::dragMoveEvent(QDragMoveEvent* iEvent) {
  // Runs first because the decision below must overwrite its accept or ignore.
  QTreeView::dragMoveEvent(iEvent);
  TListTreeNode* target = nullptr;
  DropModeOf(*iEvent, target);
  if (CanDropFrom(iEvent->source(), target)) {
    iEvent->setDropAction(iEvent->source() == this ? Qt::MoveAction : Qt::CopyAction);
    iEvent->accept();
  } else if (OnDragOver && OnDragOver(*iEvent)) {
    iEvent->accept();
  } else {
    iEvent->ignore();
  }
}

void TSerializableListTreeView::dropEvent(QDropEvent* iEvent) {
  TListTreeNode* target = nullptr;
  const TDropMode mode = DropModeOf(*iEvent, target);
  if (!CanDropFrom(iEvent->source(), target)) {
    // Refused before the handler is called, so OnDragDrop can still accept the event.
    iEvent->ignore();
    if (OnDragDrop) OnDragDrop(*iEvent);
    return;
  }
  DropFrom(iEvent->source(), target, mode);
  // DropFrom has already changed the lists; reporting no action keeps a source that acts on the
  // drag's result from removing items as well.
  iEvent->setDropAction(Qt::IgnoreAction);
  iEvent->accept();
}
