#pragma once

#include "GUI/TConfigObjectListTreeView.h"

// The commands of an Ember+ remote: "Parameter", "?" (the condition's caption), "Value" and
// "Command", which takes the remaining width.
class TEmberPlusCommandListTreeView : public TConfigObjectListTreeView {
public:
  static constexpr int kCommandColumn = 3;

  TEmberPlusCommandListTreeView(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

protected:
  QString GetCellText(const TListTreeNode& iNode, int iColumn) override;
};
