#pragma once

#include "Playlist/TBasePlaylistImporter.h"

// The playlist with its audio files beside it (".trpe", see TTRPEPlaylistExporter): the ".trp"
// document whose local file names are taken as names in the playlist file's folder. Only the bare
// name counts: a folder in front of it (an absolute path, "../") is dropped, so a package never
// reaches outside its own folder. Names no exporter of its own.
class TTRPEPlaylistImporter : public TBasePlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistImporter::TBasePlaylistImporter;

protected:
  Ref<IPlaylist> DoLoadPlaylist(const QString& iFilename, const TReferenceDatabase& iReferenceDatabase,
                                TFileImportTasks iFileImportTasks,
                                const Ref<IProgressIndicator>& iProgressIndicator) override;
};
