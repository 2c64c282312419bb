#pragma once

#include "Playlist/TBasePlaylistImporter.h"

#include <QStringList>

// Zillenbiller playlists (".pl1"): top-of-hour markers, music titles in the configured music folder
// ("Zillenbiller" settings "MusicFolder" and "TOHDuration" in the main configuration), jingles by
// file name and anything else as dummies. The companion file of the same name with the extension
// ".sa1", when there is one, brings containers of spots, each placed before the first item that
// starts after the container's time (and is no overflow), or at the end.
class TZillenbillerPlaylistImporter : public TBasePlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistImporter::TBasePlaylistImporter;

protected:
  Ref<IPlaylist> DoLoadPlaylist(const QString& iFilename, const TReferenceDatabase& iReferenceDatabase,
                                TFileImportTasks iFileImportTasks,
                                const Ref<IProgressIndicator>& iProgressIndicator) override;

private:
  Ref<IPlaylistItem> CreateLineItem(const QString& iLine, const QString& iMusicFolder,
                                    TTimeValue iTopOfHourDuration, TFileImportTasks iFileImportTasks);
  // The containers of the companion file, in its order.
  std::vector<Ref<IPlaylistItem>> ReadContainers(const QStringList& iLines);
  static void InsertContainer(const Ref<IPlaylist>& iPlaylist, const Ref<IPlaylistItem>& iContainer);
};
