#pragma once

#include "Playlist/IPlaylistStorage.h"
#include "Classes/Base/TDateTime.h"

#include <QString>

#include <map>

class IInstanceData;
class IPlaylist;
class IPlaylistImportSettings;

// Answers the playlist of a slot, block and region from import settings: through the outside
// importer they name, or from the file their folder and name template give, read by their
// importer and cut as they say. One importer is kept per file name for the manager's life, so the
// hours and blocks cut from a day file are read from it once. The settings are copied when the
// manager is made; later changes of the caller's object do not reach it. Owned by its creator
// (the playlist generator and the advertising scheduler make one per template or block) and used
// by one thread; it takes no locks of its own.
class TPlaylistImportManager {
public:
  TPlaylistImportManager(Ref<IInstanceData> iInstance, TReferenceDatabase iReferenceDatabase,
                         const Ref<IPlaylistImportSettings>& iSettings);
  ~TPlaylistImportManager();
  TPlaylistImportManager(const TPlaylistImportManager&) = delete;
  TPlaylistImportManager& operator=(const TPlaylistImportManager&) = delete;

  // A slot, block or region the file does not hold gives an empty playlist. Raises "Unknown class:
  // %s" for a file format no importer accepts, the factory's error for an unknown outside
  // importer, and the importer's errors (a missing file, bad content, split settings).
  Ref<IPlaylist> GetPlaylist(TDateTime iSlot, int iBlock, int iRegion);

private:
  Ref<IPlaylistImporter> ImporterFor(const QString& iFilename);

  const Ref<IInstanceData> fInstance;
  const TReferenceDatabase fReferenceDatabase;
  Ref<IPlaylistImportSettings> fSettings;
  std::map<QString, Ref<IPlaylistImporter>> fImporterCache;
};
