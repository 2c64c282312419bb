#pragma once

#include "GUI/TSerializableListTreeView.h"

// The cue data of an item (its markers that carry more than a position), one row per marker:
// "Time", "Type" and "Parameter", always sorted by time. Main thread only.
class TCueDataTreeView : public TSerializableListTreeView {
public:
  TCueDataTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

protected:
  QString GetCellText(const TListTreeNode& iNode, int iColumn) override;
  // Times compare as numbers, the other columns as text.
  int CompareNodes(const TListTreeNode& iFirst, const TListTreeNode& iSecond, int iColumn) override;
};
