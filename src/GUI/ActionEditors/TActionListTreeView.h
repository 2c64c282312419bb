#pragma once

#include "GUI/TSerializableListTreeView.h"

class IActionList;

// The list view of an action list: one column "Action" without a visible header, in list order.
// A row shows the action's title, or its caption while the title is empty; editing a row in place
// sets the title.
class TActionListTreeView : public TSerializableListTreeView {
public:
  TActionListTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  const Ref<IActionList>& ActionList() const { return fActionList; }

protected:
  void DoSetList(const Ref<IBaseList>& iList) override;
  QString GetCellText(const TListTreeNode& iNode, int iColumn) override;
  QVariant NodeData(const TListTreeNode& iNode, int iColumn, int iRole) override;
  bool SetNodeData(TListTreeNode& ioNode, int iColumn, const QVariant& iValue, int iRole) override;
  Qt::ItemFlags NodeFlags(const TListTreeNode& iNode, int iColumn) override;

private:
  Ref<IActionList> fActionList;
};
