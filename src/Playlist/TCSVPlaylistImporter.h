#pragma once

#include "Playlist/TLineBasedPlaylistImporter.h"

// CSV playlists (".csv"; read only): per line an hour stamp "hh:mm…", then a library item's
// database ID, its external ID or an audio file name (relative to the playlist file's folder),
// the first non-empty one counting. Fields are separated by commas, or outside double quotes by
// blanks. Without an hour filter the first item of each new hour gets a hard fixed time at the
// full hour; with one, only the lines of that hour are read.
class TCSVPlaylistImporter : public TLineBasedPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TLineBasedPlaylistImporter::TLineBasedPlaylistImporter;

protected:
  void ImportLine(const QString& iLine, const Ref<IPlaylist>& iPlaylist, int iHour, int iBlock,
                  TFileImportTasks iFileImportTasks,
                  const Ref<IProgressIndicator>& iProgressIndicator) override;

private:
  Ref<IPlaylistItem> CreateLineItem(const QStringList& iFields, TFileImportTasks iFileImportTasks);
};
