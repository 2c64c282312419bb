#pragma once

#include "GUI/TConfigObjectListTreeView.h"

// The monitored streams: "Stream" (description and URL, or the URL alone), "Priority" and, where
// the running program shows the view, "State" (the state's key). Available rows are green, rows
// on air red; the texts and colours are read at drawing time, so they follow the list's changes.
class TMonitoredStreamListTreeView : public TConfigObjectListTreeView {
public:
  static constexpr int kStreamColumn = 0;
  static constexpr int kPriorityColumn = 1;
  static constexpr int kStateColumn = 2;

  TMonitoredStreamListTreeView(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

protected:
  QString GetCellText(const TListTreeNode& iNode, int iColumn) override;
  QVariant NodeData(const TListTreeNode& iNode, int iColumn, int iRole) override;
};
