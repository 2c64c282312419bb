#pragma once

#include "GUI/TSerializableListTreeView.h"

// A list of configured objects: one row per object with its caption and a check box bound to its
// Enabled state, no column header. A single row can be dragged to another place in the same list
// (moved once, between the items around the drop point).
class TConfigObjectListTreeView : public TSerializableListTreeView {
public:
  // iRuntime: the view serves a page edited while the instance runs (kept for its owner).
  TConfigObjectListTreeView(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  bool Runtime() const { return fRuntime; }

  void InitNodeWithListItem(TListTreeNode& ioNode, const Ref<IInterface>& iItem,
                            const Ref<IInterface>& iMetadata) override;

protected:
  void InitHeader();
  void ItemChanged(const Ref<IInterface>& iItem, TListTreeNode& ioNode) override;
  QString GetCellText(const TListTreeNode& iNode, int iColumn) override;
  QVariant NodeData(const TListTreeNode& iNode, int iColumn, int iRole) override;
  bool SetNodeData(TListTreeNode& ioNode, int iColumn, const QVariant& iValue, int iRole) override;
  Qt::ItemFlags NodeFlags(const TListTreeNode& iNode, int iColumn) override;
  bool CanStartDrag() override;
  bool AcceptsDragSource(QObject* iSource) override;

private:
  const bool fRuntime;
};
