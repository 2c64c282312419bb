#pragma once

#include "GUI/TConfigObjectListTreeView.h"

// The commands of a MIDI remote: "St/Ch", "D1", "?", "D2" (two hexadecimal digits each, the
// condition's caption under "?", D2 empty for "*") and "Command", which takes the remaining width.
class TMidiCommandListTreeView : public TConfigObjectListTreeView {
public:
  static constexpr int kCommandColumn = 4;

  TMidiCommandListTreeView(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

protected:
  QString GetCellText(const TListTreeNode& iNode, int iColumn) override;
};
