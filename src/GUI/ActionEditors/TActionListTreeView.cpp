/*
 * Shows actions as rows and lets their titles be edited in place. The node hooks look up the
 * action behind a row, and an accepted edit is written to the action before the model is told.
 * Read-only state blocks editing both in the flags and in the setter.
 */
#include "GUI/ActionEditors/TActionListTreeView.h"

#include "Playlist/IActionList.h"
#include "Classes/Base/Translate.h"

#include <QHeaderView>

TActionListTreeView::TActionListTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TSerializableListTreeView(iOwner, iInstance) {
  Model().SetColumns({Translate("Action")});
  header()->setVisible(false);
  header()->setStretchLastSection(true);
  // Every cell may be renamed, whatever the view's other options say; a double click configures.
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}

void TActionListTreeView::DoSetList(const Ref<IBaseList>& iList) {
  TSerializableListTreeView::DoSetList(iList);
  // The typed reference becomes null when the list is not an action list.
  fActionList = Supports<IActionList>(iList);
}

QString TActionListTreeView::GetCellText(const TListTreeNode& iNode, int) {
  const Ref<IAction> action = Supports<IAction>(iNode.Item);
  if (!action) return {};
  const QString title = action->GetTitle();
  return title.isEmpty() ? action->GetCaption() : title;
}

QVariant TActionListTreeView::NodeData(const TListTreeNode& iNode, int iColumn, int iRole) {
  // The edit role skips the caption fallback; otherwise confirming an untitled row unchanged would
  // store its caption as the title.
  if (iRole == Qt::EditRole)
    if (const Ref<IAction> action = Supports<IAction>(iNode.Item)) return action->GetTitle();
  return TSerializableListTreeView::NodeData(iNode, iColumn, iRole);
}

bool TActionListTreeView::SetNodeData(TListTreeNode& ioNode, int, const QVariant& iValue, int iRole) {
  const Ref<IAction> action = Supports<IAction>(ioNode.Item);
  if (iRole != Qt::EditRole || !action || ReadOnly()) return false;
  // An empty text is accepted and brings the caption back.
  action->SetTitle(iValue.toString());
  Model().NodeChanged(&ioNode);
  return true;
}

Qt::ItemFlags TActionListTreeView::NodeFlags(const TListTreeNode& iNode, int iColumn) {
  const Qt::ItemFlags flags = TSerializableListTreeView::NodeFlags(iNode, iColumn);
  return ReadOnly() ? flags : flags | Qt::ItemIsEditable;
}
