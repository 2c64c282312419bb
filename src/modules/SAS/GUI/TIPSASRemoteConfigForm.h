#pragma once

#include "modules/SAS/GUI/TBaseSASRemoteConfigForm.h"

class QGroupBox;
class QLineEdit;

// "SAS Configuration" of a SAS console over TCP: "Host name or IP:" and "Port:" (a port that is not
// a number saves the console's usual 18512).
class TIPSASRemoteConfigForm : public TBaseSASRemoteConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TIPSASRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                         const Ref<IInstanceData>& iInstance);

  QGroupBox* gbTCPIP;
  QLineEdit* edHost;
  QLineEdit* edPort;

protected:
  void DoSave() override;
};
