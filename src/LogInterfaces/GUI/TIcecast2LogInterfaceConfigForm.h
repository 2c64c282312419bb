#pragma once

#include "LogInterfaces/GUI/TBaseStreamingLogInterfaceConfigForm.h"

// Icecast 2 title updates also name the mount point and the user.
class TIcecast2LogInterfaceConfigForm : public TBaseStreamingLogInterfaceConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TIcecast2LogInterfaceConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                  const Ref<IInstanceData>& iInstance);

  QLineEdit* edMount;
  QLineEdit* edUser;
};
