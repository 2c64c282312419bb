#pragma once

#include "GUI/Config/TBaseActionConfigForm.h"

class QRadioButton;

// The dialog of the action that switches an encoder input: page "Settings" with the input and
// its new state.
class TEncoderSwitchInputActionConfigForm : public TBaseActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TEncoderSwitchInputActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                      const Ref<IInstanceData>& iInstance);

  QWidget* tsSettings;
  QGroupBox* gbSwitch;
  QComboBox* cbInput;
  QRadioButton* rbOn;
  QRadioButton* rbOff;

protected:
  void DoLoad() override;
  void DoSave() override;
};
