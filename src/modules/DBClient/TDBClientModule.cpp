/*
 * Builds the module's class record once, on the first ClassInfo call, and through it offers
 * TDBClientDatabase as the class that provides the IDatabase interface.
 */
#include "modules/DBClient/TDBClientModule.h"

#include "modules/DBClient/TDBClientDatabase.h"
#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TDBClientModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBClientModule, TModule>(
      QStringLiteral("TDBClientModule"),
      {ClassIDAttribute(QStringLiteral("DBClient")), ClassDescriptionAttribute(QStringLiteral("TrevalonDB (proxy client)")),
       ProvidesClassAttribute(IDatabase::IID, TDBClientDatabase::ClassInfo(), 0)});
  return info;
}
