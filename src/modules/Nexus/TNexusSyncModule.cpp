/*
 * Makes the library exporters and the playlist importer known to the program through class
 * attributes alone, with no code of its own at run time.
 */
#include "modules/Nexus/TNexusSyncModule.h"

#include "modules/Nexus/TBaseNexusDBLibraryExporter.h"
#include "modules/Nexus/TNexusExtPlaylistImporter.h"
#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TNexusSyncModule::ClassInfo() {
  // Both exporters are registered under the same interface, so the interface alone does not tell
  // them apart; their own class information does.
  static const auto info = TInstanceObjectClass::Declare<TNexusSyncModule, TModule>(
      QStringLiteral("TNexusSyncModule"),
      {ClassIDAttribute(QStringLiteral("NexusSync")),
       ClassDescriptionAttribute(QStringLiteral("MusicMaster Nexus Library Sync and Playlist Import for TrevalonDB")),
       ProvidesClassAttribute(IDBLibraryExporter::IID, TNexusNewDBLibraryExporter::ClassInfo(), 0),
       ProvidesClassAttribute(IDBLibraryExporter::IID, TNexusAllDBLibraryExporter::ClassInfo(), 0),
       ProvidesClassAttribute(IExtPlaylistImporter::IID, TNexusExtPlaylistImporter::ClassInfo(), 0)});
  return info;
}
