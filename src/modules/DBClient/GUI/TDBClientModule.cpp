/*
 * Declares the "DBClient" module, which pairs the connection class TDBClientDatabase with its
 * settings form: the first is provided as an IDatabase, the second as a config form adapter, so
 * one module supplies both.
 */
#include "modules/DBClient/GUI/TDBClientModule.h"

#include "modules/DBClient/GUI/TDBClientDatabaseConfigForm.h"
#include "modules/DBClient/TDBClientDatabase.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TDBClientModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBClientModule, TModule>(
      QStringLiteral("TDBClientModule"),
      {ClassIDAttribute(QStringLiteral("DBClient")), ClassDescriptionAttribute(QStringLiteral("TrevalonDB (proxy client)")),
       ProvidesClassAttribute(IDatabase::IID, TDBClientDatabase::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TDBClientDatabaseConfigForm::FormClassInfo(), 0)});
  return info;
}
