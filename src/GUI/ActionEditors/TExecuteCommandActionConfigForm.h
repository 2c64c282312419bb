#pragma once

#include "GUI/Config/TBaseActionConfigForm.h"

// The dialog of "Execute command": the text command, typed or picked from the command templates
// of the instance's modules.
class TExecuteCommandActionConfigForm : public TBaseActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TExecuteCommandActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                  const Ref<IInstanceData>& iInstance);

  QWidget* tsAction;
  QComboBox* cbCommand;

protected:
  void DoLoad() override;
  void DoSave() override;
};
