#pragma once

#include "Playlist/TBasePlaylistImporter.h"

// M3U playlists (".m3u"), read by TM3UPlaylistReader: names relative to the playlist file's
// folder, the "#Trevalon" directives, "#EXTINF" lines of the extended forms. Hour and block
// filters are not supported. A playlist that includes itself, directly or through others, or more
// than kMaxIncludeDepth playlists inside each other, fails with a message (an INCLUDE line, or a
// file line naming a playlist, then becomes an error item). A file that cannot be read fails with
// "Error loading <file>: <reason>". Files larger than kMaxFileSize are refused.
class TBaseM3UPlaylistImporter : public TBasePlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistImporter::TBasePlaylistImporter;

  static constexpr int kMaxIncludeDepth = 16;
  static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

protected:
  Ref<IPlaylist> DoLoadPlaylist(const QString& iFilename, const TReferenceDatabase& iReferenceDatabase,
                                TFileImportTasks iFileImportTasks,
                                const Ref<IProgressIndicator>& iProgressIndicator) override;

  // Lines are percent-encoded (or "file:" URLs), as some players write them.
  bool fURLEncoded = false;
};

class TM3UPlaylistImporter : public TBaseM3UPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseM3UPlaylistImporter::TBaseM3UPlaylistImporter;
};

class TUrlEncodedM3UPlaylistImporter : public TBaseM3UPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TUrlEncodedM3UPlaylistImporter(const Ref<IInstanceData>& iInstance);
};
