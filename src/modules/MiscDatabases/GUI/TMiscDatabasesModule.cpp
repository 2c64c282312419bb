/*
 * Announces a group of database classes and their settings forms through one module description.
 * It holds no database logic itself: the attributes pair an interface ID with the class or form
 * that provides it.
 */
#include "modules/MiscDatabases/GUI/TMiscDatabasesModule.h"

#include "modules/MiscDatabases/GUI/TBaseConfigurableSQLDatabaseConfigForm.h"
#include "modules/MiscDatabases/GUI/TOnTheFlyDatabaseConfigForm.h"
#include "modules/MiscDatabases/GUI/TiTunesDatabaseConfigForm.h"
#include "modules/MiscDatabases/TOnTheFlyDatabase.h"
#include "modules/MiscDatabases/TSAM4Database.h"
#include "modules/MiscDatabases/TiTunesDatabase.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"
#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TMiscDatabasesModule::ClassInfo() {
  // Built once, on the first call, which also requests the descriptions of the listed classes and
  // forms; this avoids depending on the initialization order of globals in different source files.
  // The shared SQL form is registered by itself, as its own description binds it to an interface
  // and not to one database class.
  static const auto info = TInstanceObjectClass::Declare<TMiscDatabasesModule, TModule>(
      QStringLiteral("TMiscDatabasesModule"),
      {ClassIDAttribute(QStringLiteral("MiscDatabases")),
       ClassDescriptionAttribute(QStringLiteral("3rd party databases (on the fly, iTunes, SAM4)")),
       ProvidesClassAttribute(IDatabase::IID, TOnTheFlyDatabase::ClassInfo(), 0),
       ProvidesClassAttribute(IDatabase::IID, TiTunesDatabase::ClassInfo(), 0),
       ProvidesClassAttribute(IDatabase::IID, TSAM4Database::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TOnTheFlyDatabaseConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TiTunesDatabaseConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseConfigurableSQLDatabaseConfigForm::FormClassInfo(),
                             0)});
  return info;
}
