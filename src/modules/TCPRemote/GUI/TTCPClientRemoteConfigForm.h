#pragma once

#include "Classes/Remotes/GUI/TBaseTCPRemoteConfigForm.h"

class QCheckBox;

// "Configure TCP/IP Client": the connection, and the password, command prefix and dummy mode.
class TTCPClientRemoteConfigForm : public TBaseTCPRemoteConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TTCPClientRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                             const Ref<IInstanceData>& iInstance);

  QGroupBox* gbSettings;
  QLineEdit* edPassword;
  QLineEdit* edCommandPrefix;
  QCheckBox* cbDummyMode;
};
