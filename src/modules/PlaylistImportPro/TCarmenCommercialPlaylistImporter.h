#pragma once

#include "Playlist/TBasePlaylistImporter.h"

// Carmen commercial logs (".rec"): lines "name=ID;ID;…" of library IDs, one line per break. An hour
// or block load takes the lines whose name the configuration section "CarmenCommercialImport" maps
// to "hour-block"; unmapped lines are read only with the whole file. Needs a library database.
class TCarmenCommercialPlaylistImporter : public TBasePlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistImporter::TBasePlaylistImporter;

protected:
  Ref<IPlaylist> DoLoadPlaylist(const QString& iFilename, const TReferenceDatabase& iReferenceDatabase,
                                TFileImportTasks iFileImportTasks,
                                const Ref<IProgressIndicator>& iProgressIndicator) override;
  Ref<IPlaylist> DoLoadPlaylistHourBlock(const QString& iFilename, int iHour, int iBlock,
                                         const TReferenceDatabase& iReferenceDatabase,
                                         TFileImportTasks iFileImportTasks,
                                         const Ref<IProgressIndicator>& iProgressIndicator) override;

private:
  // Hour and block -1 with iWholeFile: every line.
  Ref<IPlaylist> ImportLines(const QString& iFilename, bool iWholeFile, int iHour, int iBlock,
                             const Ref<IProgressIndicator>& iProgressIndicator);
  // Whether the line's name is mapped to the hour and block (-1: any).
  bool IsInHourBlock(const QString& iName, int iHour, int iBlock);
};
