#pragma once

#include "GUI/Config/TBaseActionConfigForm.h"

class IActionList;
class TEditActionListForm;

// The dialog of the actions that run a nested action list: the list is edited on a copy, which
// replaces the action's list on OK.
class TActionListActionConfigForm : public TBaseActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TActionListActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                              const Ref<IInstanceData>& iInstance);

  QWidget* tsActionList;
  TEditActionListForm* fActionListForm;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  const Ref<IActionList> fWorkingList;
};
