#pragma once

#include "GUI/Config/TBaseActionConfigForm.h"

// The dialog of the aircheck recorder's actions: page "General" with the remote ID of the
// recorder the action's command goes to.
class TBaseAircheckRecorderActionConfigForm : public TBaseActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseAircheckRecorderActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                        const Ref<IInstanceData>& iInstance);

  QWidget* tsGeneral;
  QGroupBox* gbRemoteControl;
  QLineEdit* edRemoteID;
};
