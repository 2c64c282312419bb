#pragma once

#include "Playlist/TBasePlaylistImporter.h"

// WinMedia EDT playlists (".edt"; UTF-8 lines "name=value"): each entry's audio is the file named
// by its number (from 0) in the folder beside the EDT file that bears its name without extension.
// An entry starts with its first line after a "Mark" line and brings its name ("artist - title"),
// length, position (the start of the next entry for the one before it) and volume envelope.
class TEDTPlaylistImporter : public TBasePlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistImporter::TBasePlaylistImporter;

protected:
  Ref<IPlaylist> DoLoadPlaylist(const QString& iFilename, const TReferenceDatabase& iReferenceDatabase,
                                TFileImportTasks iFileImportTasks,
                                const Ref<IProgressIndicator>& iProgressIndicator) override;
};
