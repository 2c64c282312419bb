#pragma once

#include "GUI/TSerializableListTreeView.h"

class IEventList;
class IEventListItem;

// The list view of an event list: when each event runs next and ran last, its description and its
// actions, with a check box that enables or disables the event at once. Sorted by the clicked
// column, initially by the next execution.
class TEventListView : public TSerializableListTreeView {
public:
  enum TColumn { colNextExecution, colLastExecution, colDescription, colActions };

  TEventListView(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  const Ref<IEventList>& EventList() const { return fEventList; }
  Ref<IEventListItem> EventOfNode(const TListTreeNode& iNode) const;
  // The selected events in row order.
  std::vector<Ref<IEventListItem>> SelectedEvents() const;

  void InitNodeWithListItem(TListTreeNode& ioNode, const Ref<IInterface>& iItem,
                            const Ref<IInterface>& iMetadata) override;

protected:
  void DoSetList(const Ref<IBaseList>& iList) override;
  void ItemChanged(const Ref<IInterface>& iItem, TListTreeNode& ioNode) override;
  QString GetCellText(const TListTreeNode& iNode, int iColumn) override;
  QVariant NodeData(const TListTreeNode& iNode, int iColumn, int iRole) override;
  bool SetNodeData(TListTreeNode& ioNode, int iColumn, const QVariant& iValue, int iRole) override;
  Qt::ItemFlags NodeFlags(const TListTreeNode& iNode, int iColumn) override;
  int CompareNodes(const TListTreeNode& iFirst, const TListTreeNode& iSecond, int iColumn) override;

private:
  Ref<IEventList> fEventList;
};
