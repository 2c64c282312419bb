#pragma once

#include "GUI/Config/TBaseListConfigPageForm.h"

// The list of a cart's triggers inside the cart dialog: add, remove, order and edit them; each
// trigger is edited in its own dialog with the same configuration data. Main thread only.
class TEditCartwallTriggersForm : public TBaseListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();

  TEditCartwallTriggersForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  // A PCartwallConfigData, handed to the trigger dialogs and the view.
  void SetConfigData(void* iData) override;

protected:
  void FormCreate() override;
};
