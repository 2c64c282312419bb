#pragma once

#include "Playlist/IPlaylistItem.h"
#include "Playlist/TBasePlaylistExporter.h"

class IStrings;

// M3U playlists (".m3u", UTF-8 with CR LF line ends): one line per audio file (its name as the
// item stores it), and for what is no file the program's own comment directives "#Trevalon …",
// which M3U players skip: BREAK, DUMMY, COMMAND, SILENCE and STREAM (duration "-" for the infinite
// kinds), and containers between BEGINCONTAINER / BEGINADCONTAINER / BEGINREGIONCONTAINER (with
// BEGINREGION per region) and their end directives. Other items write nothing.
class TBaseM3UPlaylistExporter : public TBasePlaylistExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistExporter::TBasePlaylistExporter;

  void SavePlaylist(const Ref<IPlaylist>& iPlaylist, const QString& iFilename,
                    const Ref<IProgressIndicator>& iProgressIndicator) override;
  // Appends the lines of the playlist, containers' content included.
  void SaveAsM3UData(const Ref<IPlaylist>& iPlaylist, const Ref<IStrings>& iData);

protected:
  // With "#EXTM3U" first and an "#EXTINF:<seconds>,<artist - title>" line before every file.
  bool fExtM3U = false;

private:
  void SaveItem(const Ref<IPlaylistItem>& iItem, const Ref<IStrings>& iData);
};

class TM3UPlaylistExporter : public TBaseM3UPlaylistExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseM3UPlaylistExporter::TBaseM3UPlaylistExporter;
};

class TExtM3UPlaylistExporter : public TBaseM3UPlaylistExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TExtM3UPlaylistExporter(const Ref<IInstanceData>& iInstance);
};
