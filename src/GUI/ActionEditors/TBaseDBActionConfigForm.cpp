/*
 * Narrows the database choice by overriding the filter that the base class's DoLoad calls for each
 * listed database. The widgets, loading and saving are inherited.
 */
#include "GUI/ActionEditors/TBaseDBActionConfigForm.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Actions/IActionKinds.h"
#include "Classes/Instance/IDBConnection.h"

const TConfigFormClass& TBaseDBActionConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBaseDBActionConfigForm, TDatabaseActionConfigForm>(
      QStringLiteral("TBaseDBActionConfigForm"), {SupportsObjectAttribute<IDBAction>()});
  return info;
}

TBaseDBActionConfigForm::TBaseDBActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                 const Ref<IInstanceData>& iInstance)
    : TBaseDBActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

// Lets derived dialogs pass their own class description.
TBaseDBActionConfigForm::TBaseDBActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                                 const Ref<IInterface>& iObject,
                                                 const Ref<IInstanceData>& iInstance)
    : TDatabaseActionConfigForm(iClass, iOwner, iData, iObject, iInstance) {}

// A stored ID whose connection fails this test is missing from the regular entries, so the base
// class adds it as "not available".
bool TBaseDBActionConfigForm::AcceptsDatabase(const Ref<IDatabase>& iDatabase) {
  return Supports<IDBConnection>(iDatabase) != nullptr;
}
