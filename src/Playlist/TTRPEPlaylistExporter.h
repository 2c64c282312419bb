#pragma once

#include "Playlist/TBasePlaylistExporter.h"

#include <map>

// The playlist carried to another computer with its audio files (".trpe"): every local audio file
// is copied into the playlist file's folder, and the playlist is written as a ".trp" document with
// bare file names and no library references. Files of the same name from different folders are
// kept apart: the later ones in name order get " (2)", " (3)", … before their extension, and their
// items name the renamed copy. A failed copy asks the progress indicator whether to retry, skip
// the file or abort ("Process aborted."); an abort leaves the copies made so far and no playlist.
class TTRPEPlaylistExporter : public TBasePlaylistExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistExporter::TBasePlaylistExporter;

  void SavePlaylist(const Ref<IPlaylist>& iPlaylist, const QString& iFilename,
                    const Ref<IProgressIndicator>& iProgressIndicator) override;

private:
  // iCopies: source path -> name in the package.
  void CopyFiles(const QString& iTargetFolder, const std::map<QString, QString>& iCopies,
                 const Ref<IProgressIndicator>& iProgressIndicator);
};
