/*
 * Describes the server database module for programs with a user interface. Its single table offers
 * three server connections, four library exporters and the configuration dialog of each
 * connection, all found through their interfaces. The module adds nothing to TModule's own
 * start-up.
 */
#include "modules/DBPro/GUI/TDBProModule.h"

#include "DB/Exchange/RadugaDBExporters.h"
#include "DB/GUI/Config/TDBProMSSQLConfigForm.h"
#include "DB/GUI/Config/TDBProMySQLConfigForm.h"
#include "DB/GUI/Config/TDBProPGConfigForm.h"
#include "DB/IDBLibraryExporter.h"
#include "DB/SQL/TDBConnectionPro.h"
#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"
#include "Classes/Instance/ModuleAttributes.h"

// A new server kind needs two entries here: its connection under IDatabase and its dialog under
// IConfigFormAdapter. The module in modules/DBPro/TDBProModule.cpp defines the same class with the
// same ID, so one binary can link only one of the two, and a new connection or exporter belongs in
// both tables.
const TInstanceObjectClass& TDBProModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBProModule, TModule>(
      QStringLiteral("TDBProModule"),
      {ClassIDAttribute(QStringLiteral("DBPro")),
       ClassDescriptionAttribute(QStringLiteral("TrevalonDB (networked SQL backends)")),
       // Above the single file's 99: lists of database kinds offer the servers first.
       ProvidesClassAttribute(IDatabase::IID, TDBConnectionProPG::ClassInfo(), 100),
       ProvidesClassAttribute(IDatabase::IID, TDBConnectionProMSSQL::ClassInfo(), 100),
       ProvidesClassAttribute(IDatabase::IID, TDBConnectionProMySQL::ClassInfo(), 100),
       ProvidesClassAttribute(IDBLibraryExporter::IID, TRadugaAlbumDBExporter::ClassInfo(), 0),
       ProvidesClassAttribute(IDBLibraryExporter::IID, TShuffledRadugaAlbumDBExporter::ClassInfo(), 0),
       ProvidesClassAttribute(IDBLibraryExporter::IID, TRadugaRotationDBExporter::ClassInfo(), 0),
       ProvidesClassAttribute(IDBLibraryExporter::IID, TShuffledRadugaRotationDBExporter::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TDBProPGConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TDBProMSSQLConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TDBProMySQLConfigForm::FormClassInfo(), 0)});
  return info;
}
