#pragma once

#include "GUI/TSerializableListTreeView.h"

// The list of standard attributes: one row per attribute with its name and the caption of its
// kind, grid lines both ways.
class TStandardAttributeListTreeView : public TSerializableListTreeView {
public:
  TStandardAttributeListTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

protected:
  QString GetCellText(const TListTreeNode& iNode, int iColumn) override;
};
