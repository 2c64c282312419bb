/*
 * Registers the importers and library exporters of this module with the class system. No import or
 * export happens here: the module's class information only lists, as attributes, which classes
 * implement the importer and exporter interfaces.
 */
#include "modules/PlaylistImportPro/TPlaylistImportProModule.h"

#include "modules/PlaylistImportPro/IDLogPlaylistImporters.h"
#include "modules/PlaylistImportPro/SchedulerLogPlaylistImporters.h"
#include "modules/PlaylistImportPro/TCarmenCommercialPlaylistImporter.h"
#include "modules/PlaylistImportPro/TDigASPlaylistImporter.h"
#include "modules/PlaylistImportPro/TEDTPlaylistImporter.h"
#include "modules/PlaylistImportPro/TTPIPlaylistImporter.h"
#include "modules/PlaylistImportPro/TZillenbillerPlaylistImporter.h"
#include "DB/Exchange/SchedulerDBExporters.h"
#include "DB/IDBLibraryExporter.h"
#include "Playlist/IPlaylistStorage.h"
#include "Classes/Instance/ModuleAttributes.h"

// Built once, on the first call, and reused afterwards. An importer or exporter class that is to
// be offered through this module has to be added to the matching list, since each list is
// registered under its own interface ID.
const TInstanceObjectClass& TPlaylistImportProModule::ClassInfo() {
  // The lists hold pointers to the class information of the other classes. Calling their
  // ClassInfo() here creates those objects when needed, so nothing depends on the order in which
  // source files are initialised. For "txt", MusicMaster stands before Ukimedia and therefore
  // comes first.
  static const auto info = [] {
    TAttributeList attributes{
        ClassIDAttribute(QStringLiteral("PlaylistImportPro")),
        ClassDescriptionAttribute(QStringLiteral("Professional 3rd party product import/export"))};
    // The order decides which importer opens an extension that several claim.
    for (const TInstanceObjectClass* importer :
         {&TTPIPlaylistImporter::ClassInfo(), &TPowergoldPlaylistImporter::ClassInfo(),
          &TMusicMasterPlaylistImporter::ClassInfo(), &TMusicGenPlaylistImporter::ClassInfo(),
          &TUkimediaPlaylistImporter::ClassInfo(), &TZillenbillerPlaylistImporter::ClassInfo(),
          &TDigASPlaylistImporter::ClassInfo(), &TCarmenCommercialPlaylistImporter::ClassInfo(),
          &TRadiohostCSCInternalIDPlaylistImporter::ClassInfo(),
          &TRadiohostCSCExternalIDPlaylistImporter::ClassInfo(),
          &TNaturalLogInternalIDPlaylistImporter::ClassInfo(),
          &TNaturalLogExternalIDPlaylistImporter::ClassInfo(), &TEDTPlaylistImporter::ClassInfo(),
          &TTLFInternalIDPlaylistImporter::ClassInfo(), &TTLFExternalIDPlaylistImporter::ClassInfo()})
      attributes.push_back(ProvidesClassAttribute(IPlaylistImporter::IID, *importer, 0));
    // The library exports in the formats of the same schedulers.
    for (const TInstanceObjectClass* exporter :
         {&TPowergoldDBExporter::ClassInfo(), &TMusicMasterDBExporter::ClassInfo(),
          &TMusicGenDBExporter::ClassInfo()})
      attributes.push_back(ProvidesClassAttribute(IDBLibraryExporter::IID, *exporter, 0));
    // Declared last because the attribute list has to be complete when it is passed on.
    return TInstanceObjectClass::Declare<TPlaylistImportProModule, TModule>(
        QStringLiteral("TPlaylistImportProModule"), attributes);
  }();
  return info;
}
