#pragma once

#include "LogInterfaces/GUI/TBaseFileLogInterfaceConfigForm.h"

// The log file: the line templates of item starts and stops.
class TFileLogInterfaceConfigForm : public TBaseFileLogInterfaceConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TFileLogInterfaceConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                              const Ref<IInstanceData>& iInstance);

  QGroupBox* gbStartFormat;
  QLineEdit* edStartFormat;
  QGroupBox* gbStopFormat;
  QLineEdit* edStopFormat;
};
