#pragma once

#include "GUI/ActionEditors/TBaseCueDataItemConfigForm.h"

class IActionList;
class TEditActionListForm;

// The dialog of action markers: besides the position, the marker's actions, edited on a list of
// the dialog's own that replaces the marker's actions on OK (so Cancel undoes every edit).
class TActionsCueDataItemConfigForm : public TBaseCueDataItemConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TActionsCueDataItemConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                const Ref<IInstanceData>& iInstance);

  QWidget* tsActions;
  TEditActionListForm* fActionListForm;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  const Ref<IActionList> fWorkingList;
};
