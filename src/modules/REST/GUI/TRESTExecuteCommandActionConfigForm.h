#pragma once

#include "modules/REST/GUI/TBaseRESTActionConfigForm.h"

class QComboBox;
class QGroupBox;

// The REST action that sends a text command: the server settings and the group "Command", whose
// drop-down offers the instance's known commands and takes any text.
class TRESTExecuteCommandActionConfigForm : public TBaseRESTActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TRESTExecuteCommandActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                      const Ref<IInstanceData>& iInstance);

  QGroupBox* gbCommand;
  QComboBox* cbCommand;

protected:
  void DoLoad() override;
};
