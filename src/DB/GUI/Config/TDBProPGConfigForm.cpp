/*
 * Binds the shared server dialog to PostgreSQL by supplying the type name "pg" and the matching
 * connect function; pages, loading and saving all come from the base class.
 */
#include "DB/GUI/Config/TDBProPGConfigForm.h"

#include "DB/SQL/ILocalDBConnection.h"
#include "DB/SQL/TDBConnectionPro.h"
#include "GUI/Config/ConfigFormAttributes.h"

const TConfigFormClass& TDBProPGConfigForm::FormClassInfo() {
  // Objects supporting IDBConnectionProPG get this form in place of its more general parent.
  static const auto info = TConfigFormClass::Declare<TDBProPGConfigForm, TDBProConfigForm>(
      QStringLiteral("TDBProPGConfigForm"), {SupportsObjectAttribute<IDBConnectionProPG>()});
  return info;
}

TDBProPGConfigForm::TDBProPGConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                       const Ref<IInstanceData>& iInstance)
    : TDBProConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance, QStringLiteral("pg"),
                       &TDBConnectionProPG::CreateConnection) {}
