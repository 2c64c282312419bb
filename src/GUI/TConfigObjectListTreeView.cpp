/*
 * Shows list items that support IConfigObject by their caption and lets the user switch them on
 * and off. The state exists twice, in the object and as a copy in the node's Check, and views are
 * answered from the copy. Filling a node or a change of its item copies object to node, while a
 * click goes through SetNodeData to both. Items of other kinds fall back to the base class for
 * their text.
 */
#include "GUI/TConfigObjectListTreeView.h"

#include "Classes/Config/IConfigObject.h"
#include "Classes/Lists/ISerializableList.h"
#include <QHeaderView>

namespace {

// An item without IConfigObject counts as unchecked.
Qt::CheckState EnabledState(const Ref<IInterface>& iItem) {
  const Ref<IConfigObject> object = Supports<IConfigObject>(iItem);
  return object && object->GetEnabled() ? Qt::Checked : Qt::Unchecked;
}

}  // namespace

TConfigObjectListTreeView::TConfigObjectListTreeView(QWidget* iOwner, bool iRuntime,
                                                     const Ref<IInstanceData>& iInstance)
    : TSerializableListTreeView(iOwner, iInstance), fRuntime(iRuntime) {
  InitHeader();
}

void TConfigObjectListTreeView::InitHeader() {
  header()->setVisible(false);
}

void TConfigObjectListTreeView::InitNodeWithListItem(TListTreeNode& ioNode, const Ref<IInterface>& iItem,
                                                     const Ref<IInterface>& iMetadata) {
  TSerializableListTreeView::InitNodeWithListItem(ioNode, iItem, iMetadata);
  ioNode.Check = EnabledState(iItem);
}

void TConfigObjectListTreeView::ItemChanged(const Ref<IInterface>& iItem, TListTreeNode& ioNode) {
  // The copy is refreshed first, so that the base class already handles the change with the new
  // state in the node.
  ioNode.Check = EnabledState(iItem);
  TSerializableListTreeView::ItemChanged(iItem, ioNode);
}

QString TConfigObjectListTreeView::GetCellText(const TListTreeNode& iNode, int iColumn) {
  if (const Ref<IConfigObject> object = Supports<IConfigObject>(iNode.Item)) return object->GetCaption();
  return TSerializableListTreeView::GetCellText(iNode, iColumn);
}

QVariant TConfigObjectListTreeView::NodeData(const TListTreeNode& iNode, int iColumn, int iRole) {
  if (iRole == Qt::CheckStateRole && iColumn == 0) return iNode.Check;
  return TSerializableListTreeView::NodeData(iNode, iColumn, iRole);
}

bool TConfigObjectListTreeView::SetNodeData(TListTreeNode& ioNode, int iColumn, const QVariant& iValue,
                                            int iRole) {
  const Ref<IConfigObject> object = Supports<IConfigObject>(ioNode.Item);
  // Takes a check mark in the first column of a configurable object only; false reports that
  // nothing was stored.
  if (iRole != Qt::CheckStateRole || iColumn != 0 || !object) return false;
  ioNode.Check = iValue.value<Qt::CheckState>();
  // Just the full check mark enables the object; a partial one would disable it.
  object->SetEnabled(ioNode.Check == Qt::Checked);
  return true;
}

Qt::ItemFlags TConfigObjectListTreeView::NodeFlags(const TListTreeNode& iNode, int iColumn) {
  return TSerializableListTreeView::NodeFlags(iNode, iColumn) | Qt::ItemIsUserCheckable;
}

bool TConfigObjectListTreeView::CanStartDrag() {
  return SelectedNodes().size() == 1;
}

// Compares the object itself, so a drag from another list of the same class is refused too.
bool TConfigObjectListTreeView::AcceptsDragSource(QObject* iSource) {
  return iSource == this;
}
