#pragma once

#include "LogInterfaces/GUI/TBaseLogInterfaceConfigForm.h"

// The title updates of a streaming server (as it stands, Shoutcast's): the server, its password
// and the title template; the delay is enabled.
class TBaseStreamingLogInterfaceConfigForm : public TBaseLogInterfaceConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseStreamingLogInterfaceConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                       const Ref<IInstanceData>& iInstance);

  QWidget* tsGeneral;
  QGroupBox* gbStreamParameters;
  QLineEdit* edURL;
  QLineEdit* edPassword;
  QGroupBox* gbLogFormat;
  QLineEdit* edLogFormat;

protected:
  TBaseStreamingLogInterfaceConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                       const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  QFormLayout* fStreamRows = nullptr;
};
