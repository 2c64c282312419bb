/*
 * Forwards the creation of a form to its database form class.
 */
#include "DB/GUI/TBaseDBFormAdapter.h"

#include "DB/GUI/TBaseDBForm.h"
#include "DB/GUI/TDBFormClass.h"

#include "Classes/Instance/IDBConnection.h"

// Keeps a reference to the class record, which must therefore outlive the adapter.
TBaseDBFormAdapter::TBaseDBFormAdapter(const TDBFormClass& iDBClass)
    : TBaseInstanceFormAdapter(iDBClass), fDBClass(iDBClass) {}

TBaseInstanceForm* TBaseDBFormAdapter::CreateDBForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                    const Ref<IDBConnection>& iDatabase) {
  return fDBClass.CreateDBForm(iOwner, iInstance, iDatabase);
}
