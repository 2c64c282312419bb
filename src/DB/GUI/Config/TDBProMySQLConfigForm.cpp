/*
 * Binds the shared server dialog to MySQL by supplying the type name "mysql" and the matching
 * connect function, and decides by its own test which objects it handles.
 */
#include "DB/GUI/Config/TDBProMySQLConfigForm.h"

#include "DB/SQL/ILocalDBConnection.h"
#include "DB/SQL/TDBConnectionPro.h"

const TConfigFormClass& TDBProMySQLConfigForm::FormClassInfo() {
  // The attribute list is empty, so the choice of object rests on SupportsObject instead of a
  // declared interface.
  static const auto info = TConfigFormClass::Declare<TDBProMySQLConfigForm, TDBProConfigForm>(
      QStringLiteral("TDBProMySQLConfigForm"), {});
  return info;
}

int TDBProMySQLConfigForm::SupportsObject(const TConfigFormClass&, const Ref<IInterface>& iObject) {
  return Supports<IDBConnectionProMySQL>(iObject) ? 3 : 0;
}

TDBProMySQLConfigForm::TDBProMySQLConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                             const Ref<IInstanceData>& iInstance)
    : TDBProConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance, QStringLiteral("mysql"),
                       &TDBConnectionProMySQL::CreateConnection) {}
