#pragma once

#include "Playlist/TBasePlaylistExporter.h"

// A text file with one line per entry (".txt"; write only): the text template configured in
// category "Trevalon", section "CustomTextExport", key "Format", expanded for each item at its
// calculated start time and with its duration.
class TCustomTextPlaylistExporter : public TBasePlaylistExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistExporter::TBasePlaylistExporter;

  void SavePlaylist(const Ref<IPlaylist>& iPlaylist, const QString& iFilename,
                    const Ref<IProgressIndicator>& iProgressIndicator) override;
};
