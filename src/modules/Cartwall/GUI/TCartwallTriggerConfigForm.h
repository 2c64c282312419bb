#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class ICartwallItemList;
class QComboBox;
class QLabel;

// The dialog "Edit Trigger": condition, primary action and the cart it acts on, chosen among the
// other carts of the page that the configuration data (PCartwallConfigData) names. Without data
// there is nothing to choose from: the cart list stays empty and disabled, and the trigger keeps
// its target. The additional actions are kept as they are: their editor is not part of this
// version. Main thread only.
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
  QLabel* lblAdditionalActions;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  // The carts a trigger can target; none without configuration data.
  Ref<ICartwallItemList> fOtherItems;
};
