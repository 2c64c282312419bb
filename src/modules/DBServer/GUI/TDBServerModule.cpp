/*
 * Describes the database server module to the instance, pairing each interface it provides with
 * the class behind it and the name "dbserver" with its window.
 */
#include "modules/DBServer/GUI/TDBServerModule.h"

#include "modules/DBServer/GUI/TDBServerMainWindow.h"
#include "modules/DBServer/GUI/TDBServerUserConfigForm.h"
#include "modules/DBServer/TDBServerSlot.h"
#include "modules/DBServer/TDBServerUser.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TDBServerModule::ClassInfo() {
  // Built once, on the first call. The window's class information is passed as a function address,
  // so it is not created here.
  static const auto info = TInstanceObjectClass::Declare<TDBServerModule, TModule>(
      QStringLiteral("TDBServerModule"),
      {ClassIDAttribute(QStringLiteral("DBServer")), ClassDescriptionAttribute(QStringLiteral("TrevalonDB Server")),
       ProvidesClassAttribute(IDBServerUser::IID, TDBServerUser::ClassInfo(), 0),
       ProvidesClassAttribute(IDBServerSlot::IID, TDBServerSlot::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TDBServerUserConfigForm::FormClassInfo(), 0),
       ProvidesMainWindowAttribute(QStringLiteral("dbserver"), &TDBServerMainWindow::WindowClassInfo(), 0)});
  return info;
}
