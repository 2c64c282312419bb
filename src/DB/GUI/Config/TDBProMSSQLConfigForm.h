#pragma once

#include "DB/GUI/Config/TDBProConfigForm.h"

// The dialog of a library on Microsoft SQL Server.
class TDBProMSSQLConfigForm : public TDBProConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TDBProMSSQLConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                       const Ref<IInstanceData>& iInstance);
};
