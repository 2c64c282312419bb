#pragma once

#include "modules/DHD/GUI/TBaseDHDActionConfigForm.h"

class QRadioButton;
class QSpinBox;

// The dialog of the logic action: tab "General" with the console logic address (0 to 4095) and
// its new state.
class TDHDSetLogicActionConfigForm : public TBaseDHDActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TDHDSetLogicActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                               const Ref<IInstanceData>& iInstance);

  QWidget* tsGeneral;
  QGroupBox* gbSettings;
  QSpinBox* udAddress;
  QRadioButton* rbOn;
  QRadioButton* rbOff;

protected:
  // An address outside the console's range shows its nearest end.
  void DoLoad() override;
  void DoSave() override;
};
