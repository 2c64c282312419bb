#pragma once

#include "Playlist/TBasePlaylistImporter.h"

class ISXMLDocument;

// The playlist's own XML document (".trp").
class TTRPPlaylistImporter : public TBasePlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistImporter::TBasePlaylistImporter;

protected:
  Ref<IPlaylist> DoLoadPlaylist(const QString& iFilename, const TReferenceDatabase& iReferenceDatabase,
                                TFileImportTasks iFileImportTasks,
                                const Ref<IProgressIndicator>& iProgressIndicator) override;
};

// The playlist's JSON value tree (".trpj", ".json").
class TTRPJPlaylistImporter : public TBasePlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistImporter::TBasePlaylistImporter;

protected:
  Ref<IPlaylist> DoLoadPlaylist(const QString& iFilename, const TReferenceDatabase& iReferenceDatabase,
                                TFileImportTasks iFileImportTasks,
                                const Ref<IProgressIndicator>& iProgressIndicator) override;
};

// The playlist of the first playback control of a saved desktop (".trd", ".trt"); read only.
class TTRDPlaylistImporter : public TBasePlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistImporter::TBasePlaylistImporter;

protected:
  // "Cannot find playlist in desktop file." for a desktop without one.
  Ref<IPlaylist> DoLoadPlaylist(const QString& iFilename, const TReferenceDatabase& iReferenceDatabase,
                                TFileImportTasks iFileImportTasks,
                                const Ref<IProgressIndicator>& iProgressIndicator) override;
};

// The playlists of a day (".trpx"; read only): root "Playlists" with "Playlist" elements tagged by
// their attribute "Hour" and their child element "Block"; it picks hours and blocks out itself.
// Every public load reads the file anew.
class TTRPXPlaylistImporter : public TBasePlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistImporter::TBasePlaylistImporter;

protected:
  void BeginImport(const QString& iFilename, const TReferenceDatabase& iReferenceDatabase) override;
  // The entries of every matching playlist in document order; none matching gives an empty playlist.
  Ref<IPlaylist> DoLoadPlaylistHourBlock(const QString& iFilename, int iHour, int iBlock,
                                         const TReferenceDatabase& iReferenceDatabase,
                                         TFileImportTasks iFileImportTasks,
                                         const Ref<IProgressIndicator>& iProgressIndicator) override;
  Ref<IPlaylist> DoLoadPlaylist(const QString& iFilename, const TReferenceDatabase& iReferenceDatabase,
                                TFileImportTasks iFileImportTasks,
                                const Ref<IProgressIndicator>& iProgressIndicator) override;

private:
  Ref<ISXMLDocument> fDocument;
};
