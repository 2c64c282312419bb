#pragma once

#include "modules/SAS/GUI/TBaseSASRemoteConfigForm.h"

class QComboBox;
class QGroupBox;

// "SAS Configuration" of a SAS console on a serial port: "COM Port:" among the ports the serial
// port manager lists. A configured port the manager does not list shows as "<port> (not
// available)" and stays unless another one is picked.
class TSerialSASRemoteConfigForm : public TBaseSASRemoteConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TSerialSASRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                             const Ref<IInstanceData>& iInstance);

  QGroupBox* gbSerial;
  QComboBox* cbPort;

protected:
  void DoLoad() override;
  void DoSave() override;
};
