/*
 * Binds the shared server dialog to Microsoft SQL Server by supplying the type name "mssql" and
 * the matching connect function, and rewords the login group for Windows authentication.
 */
#include "DB/GUI/Config/TDBProMSSQLConfigForm.h"

#include "DB/SQL/ILocalDBConnection.h"
#include "DB/SQL/TDBConnectionPro.h"
#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QGroupBox>

const TConfigFormClass& TDBProMSSQLConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TDBProMSSQLConfigForm, TDBProConfigForm>(
      QStringLiteral("TDBProMSSQLConfigForm"), {SupportsObjectAttribute<IDBConnectionProMSSQL>()});
  return info;
}

TDBProMSSQLConfigForm::TDBProMSSQLConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                             const Ref<IInstanceData>& iInstance)
    : TDBProConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance, QStringLiteral("mssql"),
                       &TDBConnectionProMSSQL::CreateConnection) {
  // The group belongs to the base classes, so its title can be replaced only here in the body,
  // after their constructors have created it.
  gbDefaultLogin->setTitle(Translate("Default Login (leave empty to use Windows authentication)"));
}
