#pragma once

#include "LogInterfaces/GUI/TBaseLogInterfaceConfigForm.h"

class QPlainTextEdit;

// The TCP and UDP log outputs: where to send ("Destination"), when ("Scope") and what ("Template").
// Titled from the output's class ("Configure TCP").
class TBaseNetworkLogInterfaceConfigForm : public TBaseLogInterfaceConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseNetworkLogInterfaceConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                     const Ref<IInstanceData>& iInstance);

  QWidget* tsGeneral;
  QGroupBox* gbDestination;
  QLineEdit* edHost;
  QSpinBox* edPort;
  QGroupBox* gbScope;
  QListWidget* clbScope;
  QGroupBox* gbTemplate;
  QPlainTextEdit* meTemplate;
};
