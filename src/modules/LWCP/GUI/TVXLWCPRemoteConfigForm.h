#pragma once

#include "modules/LWCP/GUI/TBaseLWCPRemoteConfigForm.h"

class QGroupBox;
class QLineEdit;

// "Configure Telos VX LWCP": the connection, the login and the studio to select, and the monitor.
class TVXLWCPRemoteConfigForm : public TBaseLWCPRemoteConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TVXLWCPRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                          const Ref<IInstanceData>& iInstance);

  QGroupBox* gbAuthentication;
  QLineEdit* edUser;
  QLineEdit* edPassword;
  QGroupBox* gbSettings;
  QLineEdit* edStudio;
};
