#pragma once

#include "Playlist/TBasePlaylistExporter.h"

// The playlist's own XML document (".trp"): root "Playlist" with every field, indented.
class TTRPPlaylistExporter : public TBasePlaylistExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistExporter::TBasePlaylistExporter;

  void SavePlaylist(const Ref<IPlaylist>& iPlaylist, const QString& iFilename,
                    const Ref<IProgressIndicator>& iProgressIndicator) override;
};

// The playlist's JSON value tree (".trpj", ".json"): "Title", "BaseTime" and "Items".
class TTRPJPlaylistExporter : public TBasePlaylistExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistExporter::TBasePlaylistExporter;

  void SavePlaylist(const Ref<IPlaylist>& iPlaylist, const QString& iFilename,
                    const Ref<IProgressIndicator>& iProgressIndicator) override;
};
