#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class IActionList;
class ICartwallItemList;
class QComboBox;
class TEditActionListForm;

// The dialog "Edit Trigger": condition, primary action and the cart it acts on, chosen among the
// other carts of the page that the configuration data (PCartwallConfigData) names. Without data
// there is nothing to choose from: the cart list stays empty and disabled, and the trigger keeps
// its target. The additional actions are edited on a copy that reaches the trigger on OK. Main
// thread only.
class TCartwallTriggerConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TCartwallTriggerConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                             const Ref<IInstanceData>& iInstance);

  // The cart list is usable for the first three actions only; usable and without a selection it
  // selects its first cart.
  void UpdateOtherItemState();

  QComboBox* cbCondition;
  QComboBox* cbAction;
  QComboBox* cbOtherItem;
  // Edits fActions, the copy of the trigger's additional actions.
  TEditActionListForm* fActionsForm;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  // The carts a trigger can target; none without configuration data.
  Ref<ICartwallItemList> fOtherItems;
  const Ref<IActionList> fActions;
};
