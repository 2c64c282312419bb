#pragma once

#include "GUI/Config/TBaseActionConfigForm.h"

// The dialog of "Send data to serial port": the port (one of the known ports or any name typed)
// and the data.
class TComPortActionConfigForm : public TBaseActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TComPortActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                           const Ref<IInstanceData>& iInstance);

  QWidget* tsGeneral;
  QComboBox* cbPort;
  QLineEdit* edData;

protected:
  void DoLoad() override;
  void DoSave() override;
};
