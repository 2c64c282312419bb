#pragma once

#include "DB/GUI/Config/TDBProConfigForm.h"

// The dialog of a library on MySQL and MariaDB.
class TDBProMySQLConfigForm : public TDBProConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();
  // 3 for a MySQL connection, else 0: the page names no interface of its own.
  static int SupportsObject(const TConfigFormClass& iClass, const Ref<IInterface>& iObject);

  TDBProMySQLConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                       const Ref<IInstanceData>& iInstance);
};
