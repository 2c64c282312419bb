#pragma once

#include "LogInterfaces/GUI/TBaseFileLogInterfaceConfigForm.h"

// "System Log File": the categories of system log lines the file takes. It logs no items, so it
// has neither "Item Types" nor "Regions".
class TSystemLogFileLogInterfaceConfigForm : public TBaseFileLogInterfaceConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TSystemLogFileLogInterfaceConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                       const Ref<IInstanceData>& iInstance);

  QGroupBox* gbCategories;
  QListWidget* clbCategories;
};
