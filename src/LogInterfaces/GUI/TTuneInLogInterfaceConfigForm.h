#pragma once

#include "LogInterfaces/GUI/TBaseLogInterfaceConfigForm.h"

// The directory's AIR API: the partner's ID and key (masked: a credential) and the station's ID.
class TTuneInLogInterfaceConfigForm : public TBaseLogInterfaceConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TTuneInLogInterfaceConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                const Ref<IInstanceData>& iInstance);

  QWidget* tsTuneIn;
  QGroupBox* gbAPIKeys;
  QLineEdit* edPartnerID;
  QLineEdit* edPartnerKey;
  QLineEdit* edStationID;
};
