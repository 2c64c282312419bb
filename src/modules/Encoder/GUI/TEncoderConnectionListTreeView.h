#pragma once

#include "GUI/TConfigObjectListTreeView.h"

// The encoder's connections: their captions under "Server" and, where the running program shows
// the page, each connection's state ("Status") and, while connected, its listener count
// ("Listeners"), following the connections' changes.
class TEncoderConnectionListTreeView : public TConfigObjectListTreeView {
public:
  static constexpr int kServerColumn = 0;
  static constexpr int kStatusColumn = 1;
  static constexpr int kListenersColumn = 2;

  TEncoderConnectionListTreeView(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

protected:
  QString GetCellText(const TListTreeNode& iNode, int iColumn) override;
  QVariant NodeData(const TListTreeNode& iNode, int iColumn, int iRole) override;
};
