#pragma once

#include "Classes/Instance/TModule.h"

// The module of other systems' playlist files (class ID "PlaylistImportPro"): registers their
// importers under IPlaylistImporter, so that loading a file by its extension, the import settings
// and the playlist actions offer them. Where two importers claim an extension the first registered
// one opens such files; the others are chosen by class ID. It also offers the library exports in the
// formats of the Powergold, MusicMaster and MusicGen schedulers (IDBLibraryExporter).
class TPlaylistImportProModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};
