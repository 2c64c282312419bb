#pragma once

#include "DB/GUI/Config/TDBProConfigForm.h"

// The dialog of a library on PostgreSQL.
class TDBProPGConfigForm : public TDBProConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TDBProPGConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                       const Ref<IInstanceData>& iInstance);
};
