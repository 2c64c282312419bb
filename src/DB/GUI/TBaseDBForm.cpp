/*
 * Stores the library connection for database forms and passes the form class on to the instance
 * form base.
 */
#include "DB/GUI/TBaseDBForm.h"

#include "Classes/Instance/IDBConnection.h"

const TDBFormClass& TBaseDBForm::FormClassInfo() {
  static const auto info = TDBFormClass::Declare<TBaseDBForm, TBaseInstanceForm>(QStringLiteral("TBaseDBForm"), {});
  return info;
}

// Delegates with this class's own record; descendants use the protected constructor to pass
// theirs.
TBaseDBForm::TBaseDBForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase)
    : TBaseDBForm(FormClassInfo(), iOwner, iInstance, iDatabase) {}

TBaseDBForm::TBaseDBForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                         const Ref<IDBConnection>& iDatabase)
    : TBaseInstanceForm(iClass, iOwner, iInstance), fDatabase(iDatabase) {}
