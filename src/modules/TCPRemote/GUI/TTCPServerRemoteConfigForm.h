#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class QGroupBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

// "Configure TCP/IP Server": the addresses and port it listens on, the password clients must give
// and the command prefix.
class TTCPServerRemoteConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TTCPServerRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                             const Ref<IInstanceData>& iInstance);

  QTabWidget* pcMain;
  QGroupBox* gbTCPIP;
  QLineEdit* edBindIP;
  QSpinBox* edPort;
  QGroupBox* gbSettings;
  QLineEdit* edPassword;
  QLineEdit* edCommandPrefix;
};
