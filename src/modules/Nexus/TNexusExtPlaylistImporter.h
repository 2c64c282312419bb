#pragma once

#include "modules/Nexus/INexusExtPlaylistImporter.h"
#include "Classes/Config/TBaseConfigObject.h"

// Class ID "Nexus", fields "BackendURL" and "BackendStation". An hour becomes one item per schedule
// element: a song is the reference database's item of the library ID the server stores in the
// song's ID field, every other element a dummy titled with its text. A song that cannot be had is
// logged as a warning and stands as a dummy titled with the error, artist "Error". Runs on the
// caller's thread and blocks it for the request; the block, region and import tasks are not used.
class TNexusExtPlaylistImporter : public TBaseConfigObject, public virtual INexusExtPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TNexusExtPlaylistImporter(const Ref<IInstanceData>& iInstance);

  QString GetBackendURL() override { return ReadLocked(fBackendURL); }
  void SetBackendURL(const QString& iValue) override { SetFieldDefault(fBackendURL, iValue); }
  QString GetBackendStation() override { return ReadLocked(fBackendStation); }
  void SetBackendStation(const QString& iValue) override { SetFieldDefault(fBackendStation, iValue); }

  // "Unknown Nexus API: %s, %s" for a server not configured, "Request error: %s" when the schedule
  // cannot be had.
  Ref<IPlaylist> GetPlaylist(TDateTime iSlot, int iBlock, int iRegion, const TReferenceDatabase& iReferenceDatabase,
                             TFileImportTasks iImportTasks) override;

private:
  QString fBackendURL;
  QString fBackendStation;
};
