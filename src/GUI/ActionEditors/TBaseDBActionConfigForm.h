#pragma once

#include "GUI/ActionEditors/TDatabaseActionConfigForm.h"

// The dialog of the actions that work on a library database connection: the database list holds
// only such connections.
class TBaseDBActionConfigForm : public TDatabaseActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseDBActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                          const Ref<IInstanceData>& iInstance);

protected:
  TBaseDBActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                          const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  bool AcceptsDatabase(const Ref<IDatabase>& iDatabase) override;
};
