/*
 * Describes the server database module without dialogs: the same three connections and four
 * exporters as its counterpart under GUI, but no forms, so nothing here pulls in the form headers.
 */
#include "modules/DBPro/TDBProModule.h"

#include "DB/Exchange/RadugaDBExporters.h"
#include "DB/IDBLibraryExporter.h"
#include "DB/SQL/TDBConnectionPro.h"
#include "Classes/Instance/ModuleAttributes.h"

// The class ID "DBPro" matches the counterpart's, so code that looks the module up by ID works
// with either. The connections have priority 0 here instead of 100.
const TInstanceObjectClass& TDBProModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBProModule, TModule>(
      QStringLiteral("TDBProModule"),
      {ClassIDAttribute(QStringLiteral("DBPro")),
       ClassDescriptionAttribute(QStringLiteral("TrevalonDB (networked SQL backends)")),
       ProvidesClassAttribute(IDatabase::IID, TDBConnectionProPG::ClassInfo(), 0),
       ProvidesClassAttribute(IDatabase::IID, TDBConnectionProMSSQL::ClassInfo(), 0),
       ProvidesClassAttribute(IDatabase::IID, TDBConnectionProMySQL::ClassInfo(), 0),
       ProvidesClassAttribute(IDBLibraryExporter::IID, TRadugaAlbumDBExporter::ClassInfo(), 0),
       ProvidesClassAttribute(IDBLibraryExporter::IID, TShuffledRadugaAlbumDBExporter::ClassInfo(), 0),
       ProvidesClassAttribute(IDBLibraryExporter::IID, TRadugaRotationDBExporter::ClassInfo(), 0),
       ProvidesClassAttribute(IDBLibraryExporter::IID, TShuffledRadugaRotationDBExporter::ClassInfo(), 0)});
  return info;
}
