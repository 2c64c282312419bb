#include "modules/DBPro/TDBProModule.h"

#include "DB/SQL/TDBConnectionPro.h"
#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TDBProModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBProModule, TModule>(
      QStringLiteral("TDBProModule"),
      {ClassIDAttribute(QStringLiteral("DBPro")),
       ClassDescriptionAttribute(QStringLiteral("TrevalonDB (networked SQL backends)")),
       ProvidesClassAttribute(IDatabase::IID, TDBConnectionProPG::ClassInfo(), 0),
       ProvidesClassAttribute(IDatabase::IID, TDBConnectionProMSSQL::ClassInfo(), 0),
       ProvidesClassAttribute(IDatabase::IID, TDBConnectionProMySQL::ClassInfo(), 0)});
  return info;
}
