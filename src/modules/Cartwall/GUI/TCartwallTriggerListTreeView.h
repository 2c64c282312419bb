#pragma once

#include "modules/Cartwall/GUI/CartwallConfigData.h"

#include "GUI/TSerializableListTreeView.h"

// The triggers of a cart, one row each: the condition, the action ("* " in front when the trigger
// has additional actions) and the cart it acts on, looked up on the page of the configuration data
// ("?" without data; empty for the actions on all carts or none). Main thread only.
class TCartwallTriggerListTreeView : public TSerializableListTreeView {
public:
  TCartwallTriggerListTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  // Not owned; none: the targets are unknown.
  void SetConfigData(PCartwallConfigData iData) { fConfigData = iData; }

protected:
  QString GetCellText(const TListTreeNode& iNode, int iColumn) override;

private:
  PCartwallConfigData fConfigData = nullptr;
};
