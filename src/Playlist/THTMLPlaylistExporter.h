#pragma once

#include "Playlist/TBasePlaylistExporter.h"

// A printable HTML page of a playlist (".html"; write only): the page templates compiled into the
// program ("playlistexport_header" with "%PLAYLISTTITLE%", "playlistexport_footer") around one
// table row per entry with position, title and artist, duration, ramp times and end type. Every
// text from the playlist is escaped, so an item's fields never become markup.
class THTMLPlaylistExporter : public TBasePlaylistExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistExporter::TBasePlaylistExporter;

  void SavePlaylist(const Ref<IPlaylist>& iPlaylist, const QString& iFilename,
                    const Ref<IProgressIndicator>& iProgressIndicator) override;
};
